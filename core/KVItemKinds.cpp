/*
 * Describes each kind of record once, in a constant table, and answers lookups on it. ItemKinds
 * hands out the whole table, FindItemKind and ItemKind search it by item type, and each entry
 * builds its own key condition, delete and count statements from its table name and key flag.
 */
#include "core/KVItemKinds.h"

#include <array>

namespace {

// Entry fields in declaration order: item type, Name, Table, KeyedByDBId, InPackage, NameColumn,
// Caption, ObjectName, ListCaption. ItemKinds returns the entries in this order.
constexpr std::array<TKVItemKind, 18> kKinds = {{
    {itSysVar, nullptr, "SYS_VAR", false, true, nullptr, "Системная переменная",
     "Системная переменная", nullptr},
    {itLocalConfig, nullptr, "CFG_LOCAL", false, false, nullptr, "Данные локальной конфигурации",
     "Данные локальной конфигурации", nullptr},
    {itClass, "Class", "T_CLASS", true, true, "S_NAME", "Класс", "Класс", "Классы"},
    {itCase, "Case", "T_CASE", true, true, "S_TYPENAME", "Корпус", "Корпус", "Корпуса"},
    {itMaker, "Maker", "T_MAKER", true, true, "S_NAME", "Производитель", "Производитель",
     "Производители"},
    {itUnit, "Unit", "T_UNIT", true, true, "S_PREFIX", "Единица измерения", "Единица измерения",
     "Единицы измерения"},
    {itBaseParam, "BaseParam", "T_BASE_PARAM", true, true, "S_NAME", "Базовый параметр класса",
     "Базовый параметр", "Базовые параметры"},
    {itElementType, "ElementType", "T_ELEMENT_TYPE", true, true, "S_TYPENAME", "Тип элемента",
     "Тип элемента", "Типы элементов"},
    {itParam, "Param", "T_PARAM", true, true, "S_NAME", "Параметр", "Параметр", "Параметры"},
    {itPin, "Pin", "T_PIN", true, true, "S_NAME", "Вывод", "Вывод", "Выводы"},
    {itElementAnalog, "ElementAnalog", "T_ELEMENT_ANALOG", true, true, nullptr, "Аналог элемента",
     "Аналог элемента", "Аналоги элементов"},
    {itStorage, "Storage", "T_STORAGE", false, false, "S_NAME", "Место хранения", "Место хранения",
     "Места хранения"},
    // A stock record without an element type goes by its own name.
    {itElementAvail, "ElementAvail", "T_ELEMENT_AVAIL", false, false, "S_TYPENAME",
     "Элемент в наличии", "Элемент в наличии", "Элементы в наличии"},
    {itSupplier, "Supplier", "T_SUPPLIER", false, false, "S_NAME", "Поставщик", "Поставщик",
     "Поставщики"},
    {itElementSupplier, "ElementSupplier", "T_ELEMENT_SUPPLIER", false, false, nullptr,
     "Поставщик по типу элемента", "Поставщик по типу элемента", "Поставщики по типу элемента"},
    {itProject, "Project", "T_PROJECT", false, false, "S_NAME", "Проект", "Проект", "Проекты"},
    {itProjectItem, "ProjectItem", "T_PROJECT_ITEM", false, false, nullptr, "Элемент по проекту",
     "Элемент проекта", "Элементы по проекту"},
    {itNote, "Note", "T_NOTE", false, false, "S_TEXT", "Заметка", "Заметка", "Заметки"},
}};

} // namespace

QString TKVItemKind::KeyCondition() const {
    // A kind with KeyedByDBId, such as itClass, gets "DBID = :VAR_DBID AND ID = :VAR_ID";
    // itStorage gets "ID = :VAR_ID".
    return KeyedByDBId ? QStringLiteral("DBID = :VAR_DBID AND ID = :VAR_ID")
                       : QStringLiteral("ID = :VAR_ID");
}

QString TKVItemKind::DeleteSQL() const {
    // For itNote, keyed by ID alone, this gives "DELETE FROM T_NOTE WHERE ID = :VAR_ID;".
    return QStringLiteral("DELETE FROM %1 WHERE %2;").arg(TableName(), KeyCondition());
}

QString TKVItemKind::CountSQL() const {
    return QStringLiteral("SELECT COUNT(ID) FROM %1;").arg(TableName());
}

std::span<const TKVItemKind> ItemKinds() {
    // The span views the static array, so it stays valid for the whole program.
    return kKinds;
}

const TKVItemKind* FindItemKind(TKVItemType AItemType) {
    // A linear search over the 18 entries, returning the first entry with that item type.
    for (const TKVItemKind& kind : kKinds)
        if (kind.ItemType == AItemType)
            return &kind;
    return nullptr;
}

const TKVItemKind& ItemKind(TKVItemType AItemType) {
    const TKVItemKind* kind = FindItemKind(AItemType);
    // An item type with no entry in the table, itUnknown among them, throws instead of returning
    // null.
    if (!kind)
        throw Exception(
            QStringLiteral("No kind of records for item type %1").arg(ItemTypeToInt(AItemType)));
    return *kind;
}
