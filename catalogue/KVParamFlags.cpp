/*
 * Keeps the option bits of a parameter value and the menu's check marks in step. Each command
 * flips its own bit and clears the bits it excludes. The tolerance dialog's display format is read
 * from the bits and written back to them. A minimum and maximum are turned into percent deviations
 * around the typical value and back again.
 */
#include "catalogue/KVParamFlags.h"

#include <cmath>

TKVParamFlagChecks LoadedParamFlagChecks(quint32 AFlags) {
    TKVParamFlagChecks checks;
    checks.NoLinkToBP = TestBitMask(AFlags, pfNLTBP);
    checks.UsageParamAsNominal = TestBitMask(AFlags, pfUN);
    return checks;
}

namespace {

void Toggle(quint32& AFlags, quint32 AMask) {
    // Flips AMask's bits. Every caller passes a single bit.
    AFlags = TestBitMask(AFlags, AMask) ? ClearBitMask(AFlags, AMask) : SetBitMask(AFlags, AMask);
}

} // namespace

void ApplyParamFlagCommand(TKVParamFlagCommand ACommand, bool AHasUnit, quint32& AFlags,
                           TKVParamFlagChecks& AChecks) {
    switch (ACommand) {
    case pfcSetValNum:
        Toggle(AFlags, pfSNV);
        // VSP and VTP are cleared whether SNV ends on or off, so turning SNV off leaves the
        // default format. ABS is kept.
        AFlags = ClearBitMask(AFlags, pfVSP | pfVTP);
        AChecks.SetValNum = TestBitMask(AFlags, pfSNV);
        AChecks.ValPrec = false;
        AChecks.ValTypePrefix = false;
        break;
    case pfcDefShowMode:
        AFlags = ClearBitMask(AFlags, pfSNV | pfVSP | pfNLTBP | pfUN | pfABS | pfVTP);
        break;
    case pfcNoLinkToBP:
        Toggle(AFlags, pfNLTBP);
        AChecks.NoLinkToBP = TestBitMask(AFlags, pfNLTBP);
        break;
    case pfcUsageParamAsNominal:
        // Without a unit the command can only clear UN. Pressing it twice on such a value still
        // leaves UN unset.
        if (AHasUnit)
            Toggle(AFlags, pfUN);
        else
            AFlags = ClearBitMask(AFlags, pfUN);
        AChecks.UsageParamAsNominal = TestBitMask(AFlags, pfUN);
        break;
    case pfcAbsValue:
        Toggle(AFlags, pfABS);
        // The display bits go in both directions of the toggle. Turning ABS off therefore does not
        // bring back an SNV or VSP set earlier.
        AFlags = ClearBitMask(AFlags, pfSNV | pfVSP | pfVTP);
        AChecks.AbsValue = TestBitMask(AFlags, pfABS);
        AChecks.SetValNum = false;
        AChecks.ValPrec = false;
        AChecks.ValTypePrefix = false;
        break;
    case pfcValTypePrefix:
        Toggle(AFlags, pfVTP);
        // VTP also clears ABS, so no command leaves VTP and ABS set together.
        AFlags = ClearBitMask(AFlags, pfSNV | pfVSP | pfABS);
        AChecks.ValTypePrefix = TestBitMask(AFlags, pfVTP);
        AChecks.AbsValue = false;
        AChecks.SetValNum = false;
        AChecks.ValPrec = false;
        break;
    }
}

int ValPrecViewTypeOf(quint32 AFlags) {
    // SNV is tested first. Flags holding both SNV and VSP read as 1.
    if (TestBitMask(AFlags, pfSNV))
        return 1;
    return TestBitMask(AFlags, pfVSP) ? 2 : 0;
}

void ApplyValPrecViewType(int AViewType, quint32& AFlags, TKVParamFlagChecks& AChecks) {
    switch (AViewType) {
    case 1:
        // For example, flags VSP|VTP|ABS with view type 1 become SNV|ABS.
        AFlags = ClearBitMask(SetBitMask(AFlags, pfSNV), pfVSP | pfVTP);
        break;
    case 2:
        AFlags = ClearBitMask(SetBitMask(AFlags, pfVSP), pfSNV | pfVTP);
        break;
    default:
        AFlags = ClearBitMask(AFlags, pfSNV | pfVSP | pfVTP);
        break;
    }
    AChecks.SetValNum = AViewType == 1;
    AChecks.ValPrec = AViewType == 2;
    AChecks.ValTypePrefix = false;
}

TKVValPrecPercents ValPrecPercents(bool AUseMinVal, double AMinVal, double ATypeVal,
                                   bool AUseMaxVal, double AMaxVal) {
    TKVValPrecPercents percents;
    // A typical value of 0 returns both sides empty, which avoids dividing by zero.
    if (ATypeVal == 0)
        return percents;
    // Against |T|, so that the sign of each deviation says on which side of T the value lies,
    // whatever the sign of T.
    const double base = std::fabs(ATypeVal);
    if (AUseMinVal && AMinVal != 0) {
        // For example, T = 10 and min = 9 give (10 - 9) / 10 x 100 = 10. T = -10 and min = -11
        // also give 10.
        const double lower = RoundTo4Decimals((ATypeVal - AMinVal) / base * 100);
        // A minimum above T gives a negative deviation, and that side is dropped.
        if (lower > 0)
            percents.Lower = lower;
    }
    if (AUseMaxVal && AMaxVal != 0) {
        // For example, T = 10 and max = 12.5 give (12.5 - 10) / 10 x 100 = 25.
        const double upper = RoundTo4Decimals((AMaxVal - ATypeVal) / base * 100);
        if (upper > 0)
            percents.Upper = upper;
    }
    return percents;
}

TKVValPrecValues ValPrecValues(double ATypeVal, std::optional<double> ALower,
                               std::optional<double> AUpper) {
    TKVValPrecValues values;
    if (ATypeVal == 0)
        return values;
    const double base = std::fabs(ATypeVal);
    if (ALower && *ALower > 0)
        values.MinVal = ATypeVal - *ALower * base / 100;
    if (AUpper && *AUpper > 0)
        values.MaxVal = ATypeVal + *AUpper * base / 100;
    return values;
}

QString ParamNumberText(double AValue) {
    return FloatToStrKV(AValue);
}
