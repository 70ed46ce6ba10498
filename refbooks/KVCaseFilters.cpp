/*
 * Builds the three menu items that AddTo registers. The case item lets the user pick a case
 * through SelectCase and keeps it in Case. The mount-type item is made by CaseMountTypeFilter over
 * MountType. The visualisation item only has a name, a menu text and a caption function.
 */
#include "refbooks/KVCaseFilters.h"

#include "refbooks/frmCase.h"
#include "refbooks/frmCaseMountType.h"

#include <QCoreApplication>

TKVClientFilter TKVCaseFilters::CaseFilterItem() {
    return FilterOnRecord<TKVSelectedItemDBData>(
        QStringLiteral("pmiFTViewOnCaseType"),
        QCoreApplication::translate("TKVCaseFilters", "Показать только по к&орпусу..."),
        [](TKVSelectedItemDBData& ASelected) { SelectCase(0, 0, ASelected); }, Case);
}

TKVClientFilter TKVCaseFilters::MountTypeFilterItem() {
    return CaseMountTypeFilter(MountType);
}

TKVClientFilter TKVCaseFilters::PttVisualFilterItem() {
    return {
        QStringLiteral("pmiFTViewOnPttVisual"),
        QCoreApplication::translate("TKVCaseFilters", "Показать только элементы с &визуализацией"),
        nullptr, [] { return QCoreApplication::translate("TKVCaseFilters", "[Шабл. визуал.]"); }};
}
