#include "core/KVUserInterface.h"

#include "core/KVCommon.h"

#include <QtGlobal>

namespace {

class TFallbackUserInterface : public TKVUserInterface {
public:
    void ShowSystemError(const QString& ACaption, const QString& AText, bool) override {
        qWarning("%s: %s", qPrintable(ACaption), qPrintable(AText));
    }
    void ShowHelpTopic(const QString&) override {}
    bool InputText(const QString&, QString&, int, bool) override { return false; }
    bool AskYesNo(const QString&) override { return false; }
    void ShowErrorMessage(const QString& AText) override { qWarning("%s", qPrintable(AText)); }
};

TFallbackUserInterface gFallback;
TKVUserInterface* gInterface = nullptr;

} // namespace

TKVUserInterface& KVUserInterface() {
    return gInterface ? *gInterface : gFallback;
}

void SetKVUserInterface(TKVUserInterface* AInterface) {
    gInterface = AInterface;
}

bool AutoActionWanted(int AOption, const QString& AQuestion) {
    switch (IntToAutoActionMode(AOption)) {
    case aamAutomatic:
        return true;
    case aamAsk:
        return KVUserInterface().AskYesNo(AQuestion);
    case aamNotExecute:
        break;
    }
    return false;
}
