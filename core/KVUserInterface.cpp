/*
 * Sends every message and question of the data model to the implementation installed with
 * SetKVUserInterface, or to a file-local fallback. The fallback writes errors with qWarning, opens
 * no help, cancels input and answers No. AutoActionWanted turns a processing option into yes or no
 * by way of that interface. ShowExceptionBox and ExceptionText report an exception with its user
 * message, and with its own message as well where the two differ.
 */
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

// A static object, so KVUserInterface has something to return even before the shell installs an
// implementation.
TFallbackUserInterface gFallback;
TKVUserInterface* gInterface = nullptr;

} // namespace

TKVUserInterface& KVUserInterface() {
    return gInterface ? *gInterface : gFallback;
}

void SetKVUserInterface(TKVUserInterface* AInterface) {
    gInterface = AInterface;
}

// The raw option goes through IntToAutoActionMode; aamNotExecute, and any value that leaves the
// switch, gives false.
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

void ShowExceptionBox(const Exception& AException, bool AOwnedByApp) {
    const QString text = AException.UserMessage();
    // Where the user message equals the exception's own message, one plain box shows it; otherwise
    // the own message goes into the details.
    if (text == AException.Message())
        KVUserInterface().ShowSystemError(ErrorBoxCaption(), text, AOwnedByApp);
    else
        KVUserInterface().ShowSystemErrorDetails(ErrorBoxCaption(), text, AException.Message(),
                                                 AOwnedByApp);
}

namespace {

// The lines of AText as one line.
QString OneLine(const QString& AText) {
    // Empty lines are dropped, so "a\n\nb" becomes "a b" and not "a  b".
    return AText.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

} // namespace

QString ExceptionText(const Exception& AException) {
    const QString text = AException.UserMessage();
    if (text == AException.Message())
        return text;
    // For example, user message "Cannot open" with own message "code 5\nfile locked" gives "Cannot
    // open (code 5 file locked)".
    return QStringLiteral("%1 (%2)").arg(OneLine(text), OneLine(AException.Message()));
}
