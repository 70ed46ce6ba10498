/*
 * Opens and reuses the element-type list windows and runs the element-type selection dialog. Each
 * OpenRBElementTypeOn... function, after checking its search text where it has one, goes through
 * OpenHost, which starts the list frame in one selection mode with the criteria that mode uses and
 * passes a caption lambda that reads the name, marking, class or maker back from the frame. The
 * Show... functions first look for an open list with the same mode and criteria and bring it to
 * the front, opening a new list only when none matches. SelectElementType runs a modal dialog
 * whose frame is limited to one class and returns the choice through its last argument.
 */
#include "catalogue/frmElementType.h"

#include "shell/KVStorableText.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

namespace {

constexpr quint32 kIcon = 2014;

// Opens a list window in AMode with the criteria given.
TfrmElementType* OpenHost(TKVElementTypeListSelectDataMode AMode, quint32 AClassDBId,
                          quint32 AClassId, quint32 AMakerDBId, quint32 AMakerId,
                          const QString& AName, const QString& AMarking,
                          const TKVParamSearchList* AProfile,
                          const std::function<QString(T_frmElementType&)>& ACaption) {
    // All modes share one Init call. Criteria a mode does not use arrive as 0 or empty from the
    // caller: for example, OpenRBElementTypeOnMaker passes class (0, 0), an empty name and
    // marking, and no profile.
    return OpenListHost<TfrmElementType>(
        kIcon,
        [&](T_frmElementType& AFrame) {
            AFrame.Init(true, AMode, AClassDBId, AClassId, AMakerDBId, AMakerId, 0, AName,
                        AMarking, AProfile);
        },
        ACaption);
}

QString TypesCaption() {
    return TfrmElementType::tr("Типы элементов");
}

// Brings every open list for which AMatches holds to the front; false when there is none.
bool BringToFront(const std::function<bool(const T_frmElementType&)>& AMatches) {
    // Returns false when there is no main window. The predicate skips hosts that have no book
    // frame before it calls AMatches.
    return frmMain && frmMain->BringToFrontMDIChildren<TfrmElementType>(
                          [&](const TfrmElementType& AHost) {
                              return AHost.BookFrame() && AMatches(*AHost.BookFrame());
                          });
}

} // namespace

TfrmElementType::TfrmElementType(QWidget* AParent)
    : TKVBookHost({QSize(612, 153), QSize(300, 180)}, AParent) {}

TfrmSelectElementType::TfrmSelectElementType(QWidget* AParent)
    : TKVBookSelectDialog({QSize(620, 180), QSize(300, 180)}, tr("Выбор типа элемента"),
                          AParent) {}

TfrmElementType* OpenRBElementTypeOnName(const QString& AName) {
    // Text that CheckStorableSearchText rejects opens no window, and the caller gets nullptr.
    if (!CheckStorableSearchText(AName))
        return nullptr;
    return OpenHost(etsdmOnElementTypeName, 0, 0, 0, 0, AName, QString(), nullptr,
                    [](T_frmElementType& AFrame) {
                        return QStringLiteral("\" %1 \" - %2")
                            .arg(AFrame.ElementTypeNameStr(), TypesCaption());
                    });
}

TfrmElementType* OpenRBElementTypeOnClass(quint32 AETClassDBId, quint32 AETClassId,
                                          bool AWithBaseParams) {
    // ShowElementTypesOfClass always asks for the mode with base parameters.
    return OpenHost(AWithBaseParams ? etsdmOnClassWithBaseParam : etsdmOnClass, AETClassDBId,
                    AETClassId, 0, 0, QString(), QString(), nullptr,
                    [](T_frmElementType& AFrame) {
                        return QStringLiteral("%1 - %2").arg(AFrame.ETClassName(), TypesCaption());
                    });
}

TfrmElementType* OpenRBElementTypeOnMaker(quint32 AMakerDBId, quint32 AMakerId) {
    return OpenHost(etsdmOnMaker, 0, 0, AMakerDBId, AMakerId, QString(), QString(), nullptr,
                    [](T_frmElementType& AFrame) {
                        return TfrmElementType::tr("%1 (Производитель) - %2")
                            .arg(AFrame.MakerName(), TypesCaption());
                    });
}

TfrmElementType* OpenRBElementTypeOnParamSearch(const TKVParamSearchList& AParamSearchList) {
    return OpenHost(etsdmOnParamSearch, 0, 0, 0, 0, QString(), QString(), &AParamSearchList,
                    [](T_frmElementType&) {
                        return TfrmElementType::tr("Типы элементов - Параметрический поиск");
                    });
}

TfrmElementType* OpenRBElementTypeOnMarking(const QString& AMarking) {
    if (!CheckStorableSearchText(AMarking))
        return nullptr;
    return OpenHost(etsdmOnMarking, 0, 0, 0, 0, QString(), AMarking, nullptr,
                    [](T_frmElementType& AFrame) {
                        return TfrmElementType::tr("\" %1 \" (Маркировка) - %2")
                            .arg(AFrame.ElementMarkingStr(), TypesCaption());
                    });
}

void ShowElementTypesOnName(const QString& AName) {
    // The comparison ignores case, so a list opened for "abc" is brought forward for "ABC" rather
    // than opening a second one.
    if (!BringToFront([&](const T_frmElementType& AFrame) {
            return AFrame.ListSelectDataMode() == etsdmOnElementTypeName &&
                   AFrame.ElementTypeNameStr().compare(AName, Qt::CaseInsensitive) == 0;
        }))
        OpenRBElementTypeOnName(AName);
}

void ShowElementTypesOnMarking(const QString& AMarking) {
    if (!BringToFront([&](const T_frmElementType& AFrame) {
            return AFrame.ListSelectDataMode() == etsdmOnMarking &&
                   AFrame.ElementMarkingStr().compare(AMarking, Qt::CaseInsensitive) == 0;
        }))
        OpenRBElementTypeOnMarking(AMarking);
}

void ShowElementTypesOfClass(quint32 AETClassDBId, quint32 AETClassId) {
    // Either class mode counts as a match. A list opened without base parameters is therefore
    // reused even though a new list would open with them.
    if (!BringToFront([&](const T_frmElementType& AFrame) {
            return (AFrame.ListSelectDataMode() == etsdmOnClass ||
                    AFrame.ListSelectDataMode() == etsdmOnClassWithBaseParam) &&
                   AFrame.ETClassDBId() == AETClassDBId && AFrame.ETClassId() == AETClassId;
        }))
        OpenRBElementTypeOnClass(AETClassDBId, AETClassId, true);
}

void ShowElementTypesOfMaker(quint32 AMakerDBId, quint32 AMakerId) {
    if (!BringToFront([&](const T_frmElementType& AFrame) {
            return AFrame.ListSelectDataMode() == etsdmOnMaker &&
                   AFrame.MakerDBId() == AMakerDBId && AFrame.MakerId() == AMakerId;
        }))
        OpenRBElementTypeOnMaker(AMakerDBId, AMakerId);
}

void SelectElementType(quint32 ASelectDBId, quint32 ASelectId, quint32 AETClassDBId,
                       quint32 AETClassId, TKVSelectedItemDBData& ASelected) {
    // The dialog's frame always starts in class mode, with no name, marking or profile. ASelected
    // receives whatever RunSelectDialog returns.
    ASelected = RunSelectDialog<TfrmSelectElementType>(
        kIcon, ASelectDBId, ASelectId, [&](T_frmElementType& AFrame) {
            AFrame.Init(false, etsdmOnClass, AETClassDBId, AETClassId, 0, 0, 0, QString(),
                        QString(), nullptr);
        });
}
