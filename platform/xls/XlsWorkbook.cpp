/*
 * Implements the in-memory workbook: turning numbers and date serials into cell text, sheets that
 * store cells and a per-sheet style table, and a workbook that owns its sheets and hands file
 * reading and writing to XlsReadFile and XlsWriteFile. A sheet keeps rows of uneven length. Writes
 * grow them through CellRef, while reads through Cell fall back to a shared empty cell and never
 * allocate. Styles are deduplicated: FStyles and FStyleIndex must stay in step, and each cell
 * keeps only a 16-bit index into FStyles. Loading fills a fresh workbook and moves it into place
 * only after the read returns.
 */
#include "platform/xls/XlsWorkbook.h"

#include "platform/xls/XlsFile.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The standard palette of the format (its colour indices 8 to 63).
constexpr std::array<QRgb, XlsPaletteSize> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Returned by Cell for any address outside the stored rows; its style index 0 selects the default
// style.
const TXlsCell kEmptyCell;
// Seeded as entry 0 of every sheet's style table, which is why index 0 means the default style.
const TXlsCellStyle kDefaultStyle;

// Checks only that neither coordinate is negative; callers compare against storage sizes
// themselves.
bool IsValidAddress(int AColumn, int ARow) {
    return AColumn >= 0 && ARow >= 0;
}

} // namespace

// For example, 14 gives 0xC0C0C0. The value -1, which style fields use for "none", gives an
// invalid QColor.
QColor XlsPaletteColor(int AIndex) {
    if (AIndex < 0 || AIndex >= XlsPaletteSize)
        return QColor();
    return QColor(kPalette[static_cast<size_t>(AIndex)]);
}

QString XlsNumberToText(double AValue) {
    // Infinities and NaN take the default locale's own text.
    if (!std::isfinite(AValue))
        return QLocale().toString(AValue);
    // Negative zero also compares equal here, so it shows as 0 and not -0.
    if (AValue == 0)
        return QStringLiteral("0");
    // The shortest digits that read back as the same double, then plain notation for
    // magnitudes from 1E-4 up to below 1E15 and exponent notation outside them.
    const QString scientific = QString::number(AValue, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(u'e');
    // The exponent follows the 'e' with its sign, as in "+02" or "-04".
    const int exponent = scientific.mid(e + 1).toInt();
    QString text;
    if (exponent >= -4 && exponent < 15) {
        const QString mantissa = scientific.left(e);
        const auto digits =
            std::count_if(mantissa.begin(), mantissa.end(), [](QChar c) { return c.isDigit(); });
        // Decimals are the significant digits minus one, minus the exponent. For 123.25,
        // "1.2325e+02" has 5 digits and exponent 2, so 2 decimals give "123.25". For 0.00015,
        // "1.5e-04" has 2 digits and exponent -4, so 5 decimals give "0.00015". For 1.5e6 the
        // decimals clamp to 0, giving "1500000".
        text = QString::number(AValue, 'f', std::max(0, int(digits) - 1 - exponent));
    } else {
        // For example, 1e20 prints as "1e+20" and is shown as "1E+20".
        text = scientific;
        text.replace(u'e', u'E');
    }
    // QString::number is locale-independent, so only the point needs swapping and no group
    // separators appear.
    return text.replace(u'.', QLocale().decimalPoint());
}

double XlsDateToSerial(const QDate& ADate) {
    // Counting from 30 December 1899, 1 January 1900 is 2 days and gives serial 1, 28 February
    // 1900 gives 59, and 1 March 1900 (61 days) stays 61. Serial 60 is the day the format invents.
    const qint64 days = QDate(1899, 12, 30).daysTo(ADate);
    // Days before 1 March 1900 count without the 29 February the format adds to that year.
    return double(days < 61 ? days - 1 : days);
}

QDateTime XlsSerialToDateTime(double ASerial) {
    // The negated test also rejects NaN. The +1 admits times up to the end of the last day.
    if (!(ASerial >= 0 && ASerial <= XlsMaxDateSerial + 1))
        return QDateTime();
    // Rounding to whole seconds before splitting lets a value just under a whole day roll into the
    // next day instead of giving a time of 86400 seconds. For example, 45000.5 gives day 45000 at
    // 12:00:00.
    qint64 seconds = std::llround(ASerial * 86400.0);
    qint64 days = seconds / 86400;
    seconds %= 86400;
    // Serial 1 becomes 2 days, which is 1 January 1900. Serial 60 becomes 61 days, which is 1
    // March 1900, the same day as serial 61.
    if (days < 61)
        ++days;
    // UTC keeps any local time zone from shifting the clock time.
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// --- TXlsCell ---------------------------------------------------------------------------------

QString TXlsCell::Text() const {
    switch (FKind) {
    case xckText:
        return FText;
    case xckNumber:
        return XlsNumberToText(FNumber);
    case xckDate: {
        const QDateTime value = XlsSerialToDateTime(FNumber);
        // A serial outside the readable range, such as a negative one, shows as its plain number.
        if (!value.isValid())
            return XlsNumberToText(FNumber);
        const QString date = value.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = value.time().toString(QStringLiteral("HH:mm:ss"));
        // xdpDateTime, or any value other than the two single parts, shows both.
        return FDateParts == xdpDate ? date : FDateParts == xdpTime ? time : date + u' ' + time;
    }
    case xckEmpty:
        break;
    }
    return QString();
}

// --- TXlsSheet --------------------------------------------------------------------------------

TXlsSheet::TXlsSheet(QString AName)
    : FName(std::move(AName)), FStyles{kDefaultStyle}, FStyleIndex{{kDefaultStyle, 0}} {}

// Never grows storage. A reference to a stored cell can be invalidated by a later write that
// resizes its row.
const TXlsCell& TXlsSheet::Cell(int AColumn, int ARow) const {
    if (!IsValidAddress(AColumn, ARow) || size_t(ARow) >= FRows.size())
        return kEmptyCell;
    const std::vector<TXlsCell>& row = FRows[size_t(ARow)];
    return size_t(AColumn) < row.size() ? row[size_t(AColumn)] : kEmptyCell;
}

const TXlsCellStyle& TXlsSheet::CellStyle(int AColumn, int ARow) const {
    // Relies on every stored index being a valid position in FStyles.
    return FStyles[Cell(AColumn, ARow).FStyleIndex];
}

// Grows the row list and the row so the address exists, but leaves the used range to the caller.
TXlsCell& TXlsSheet::CellRef(int AColumn, int ARow) {
    if (!IsValidAddress(AColumn, ARow))
        throw EXlsError(
            QStringLiteral("Неверный адрес ячейки: столбец %1, строка %2.").arg(AColumn).arg(ARow));
    if (size_t(ARow) >= FRows.size())
        FRows.resize(size_t(ARow) + 1);
    std::vector<TXlsCell>& row = FRows[size_t(ARow)];
    if (size_t(AColumn) >= row.size())
        row.resize(size_t(AColumn) + 1);
    return row[size_t(AColumn)];
}

void TXlsSheet::GrowUsedRange(int AColumn, int ARow) {
    FColumnCount = std::max(FColumnCount, AColumn + 1);
    FRowCount = std::max(FRowCount, ARow + 1);
}

void TXlsSheet::ExtendUsedRange(int AColumns, int ARows) {
    FColumnCount = std::max(FColumnCount, AColumns);
    FRowCount = std::max(FRowCount, ARows);
}

void TXlsSheet::SetCellText(int AColumn, int ARow, const QString& AText) {
    // An empty text is stored as an empty cell rather than an empty text cell. The style index
    // stays.
    if (AText.isEmpty()) {
        ClearCell(AColumn, ARow);
        return;
    }
    TXlsCell& cell = CellRef(AColumn, ARow);
    cell.FKind = xckText;
    cell.FText = AText;
    // Cleared so that Number() gives 0 for a text cell.
    cell.FNumber = 0;
    GrowUsedRange(AColumn, ARow);
}

void TXlsSheet::SetCellNumber(int AColumn, int ARow, double AValue) {
    TXlsCell& cell = CellRef(AColumn, ARow);
    cell.FKind = xckNumber;
    cell.FText.clear();
    cell.FNumber = AValue;
    GrowUsedRange(AColumn, ARow);
}

void TXlsSheet::SetCellDate(int AColumn, int ARow, double ASerial, TXlsDateParts AParts) {
    TXlsCell& cell = CellRef(AColumn, ARow);
    cell.FKind = xckDate;
    cell.FText.clear();
    cell.FNumber = ASerial;
    cell.FDateParts = AParts;
    GrowUsedRange(AColumn, ARow);
}

void TXlsSheet::ClearCell(int AColumn, int ARow) {
    // Reading first spares an allocation when the address was never filled. The style and the used
    // range stay as they are.
    if (Cell(AColumn, ARow).FKind == xckEmpty)
        return;
    TXlsCell& cell = CellRef(AColumn, ARow);
    cell.FKind = xckEmpty;
    cell.FText.clear();
    cell.FNumber = 0;
}

void TXlsSheet::InsertRows(int ARow, int ACount) {
    // A row at or beyond the used range already reads as empty, so nothing changes.
    if (ARow < 0 || ACount <= 0 || ARow >= FRowCount)
        return;
    // FRows and FRowHeights may be shorter than FRowCount; rows past their ends have nothing to
    // shift. Inserted heights are -1, the default.
    if (size_t(ARow) < FRows.size())
        FRows.insert(FRows.begin() + ARow, size_t(ACount), std::vector<TXlsCell>());
    if (size_t(ARow) < FRowHeights.size())
        FRowHeights.insert(FRowHeights.begin() + ARow, size_t(ACount), -1);
    FRowCount += ACount;
}

void TXlsSheet::RemoveRows(int ARow, int ACount) {
    if (ARow < 0 || ACount <= 0 || ARow >= FRowCount)
        return;
    // Clamped to the used range. With FRowCount 10, ARow 8 and ACount 5, only 2 rows go.
    ACount = std::min(ACount, FRowCount - ARow);
    const auto erase = [ARow, ACount](auto& AVector) {
        if (size_t(ARow) >= AVector.size())
            return;
        // Handles a vector shorter than the range. With FRows of size 9, ARow 8 and ACount 2, the
        // end is 9 and one row is erased.
        const size_t end = std::min(AVector.size(), size_t(ARow) + size_t(ACount));
        AVector.erase(AVector.begin() + ARow, AVector.begin() + qsizetype(end));
    };
    erase(FRows);
    erase(FRowHeights);
    FRowCount -= ACount;
}

void TXlsSheet::SetCellStyle(int AColumn, int ARow, const TXlsCellStyle& AStyle) {
    auto found = FStyleIndex.constFind(AStyle);
    if (found == FStyleIndex.constEnd()) {
        // Indices must fit quint16: with 65536 styles stored, the next one would need index 65536.
        if (FStyles.size() > 0xFFFF)
            throw EXlsError(
                QStringLiteral("На листе «%1» слишком много разных оформлений ячеек.").arg(FName));
        FStyles.push_back(AStyle);
        found = FStyleIndex.insert(AStyle, static_cast<quint16>(FStyles.size() - 1));
    }
    const quint16 index = *found;
    // Setting the default style on a cell that is already default neither allocates nor grows the
    // range.
    if (index == 0 && Cell(AColumn, ARow).FStyleIndex == 0)
        return;
    CellRef(AColumn, ARow).FStyleIndex = index;
    // Going back to the default style does not shrink the used range.
    if (index != 0)
        GrowUsedRange(AColumn, ARow);
}

int TXlsSheet::ColumnWidth(int AColumn) const {
    // Missing entries and negative entries both mean the default width.
    if (AColumn < 0 || size_t(AColumn) >= FColumnWidths.size() ||
        FColumnWidths[size_t(AColumn)] < 0)
        return DefaultColumnWidth;
    return FColumnWidths[size_t(AColumn)];
}

void TXlsSheet::SetColumnWidth(int AColumn, int AWidth) {
    if (AColumn < 0)
        return;
    if (size_t(AColumn) >= FColumnWidths.size())
        FColumnWidths.resize(size_t(AColumn) + 1, -1);
    // Negative widths are clamped to 0, which hides the column.
    FColumnWidths[size_t(AColumn)] = std::max(0, AWidth);
}

int TXlsSheet::RowHeight(int ARow) const {
    if (ARow < 0 || size_t(ARow) >= FRowHeights.size() || FRowHeights[size_t(ARow)] < 0)
        return DefaultRowHeight;
    return FRowHeights[size_t(ARow)];
}

void TXlsSheet::SetRowHeight(int ARow, int AHeight) {
    if (ARow < 0)
        return;
    if (size_t(ARow) >= FRowHeights.size())
        FRowHeights.resize(size_t(ARow) + 1, -1);
    // Gaps are filled with -1, and negative heights are clamped to 0, which hides the row.
    FRowHeights[size_t(ARow)] = std::max(0, AHeight);
}

// --- TXlsWorkbook -----------------------------------------------------------------------------

TXlsWorkbook::TXlsWorkbook() = default;
TXlsWorkbook::~TXlsWorkbook() = default;
TXlsWorkbook::TXlsWorkbook(TXlsWorkbook&&) noexcept = default;
// LoadFromFile depends on this move assignment to swap in the workbook it has read.
TXlsWorkbook& TXlsWorkbook::operator=(TXlsWorkbook&&) noexcept = default;

TXlsSheet& TXlsWorkbook::AddSheet(const QString& AName) {
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (AName.isEmpty() || AName.size() > 31)
        throw EXlsError(QStringLiteral("Имя листа «%1» не годится: в нём должно быть от 1 до 31 "
                                       "символа.")
                            .arg(AName));
    for (QChar c : AName) {
        if (forbidden.contains(c))
            throw EXlsError(QStringLiteral("Имя листа «%1» не годится: в нём не может быть "
                                           "символов : \\ / ? * [ ].")
                                .arg(AName));
    }
    // Case folding makes names such as "Sheet1" and "SHEET1" collide.
    const QString folded = AName.toCaseFolded();
    if (FSheetNames.contains(folded))
        throw EXlsError(QStringLiteral("Лист с именем «%1» в книге уже есть.").arg(AName));
    // Sheets are held by unique_ptr, so references returned earlier stay valid as the vector
    // grows.
    FSheets.push_back(std::make_unique<TXlsSheet>(AName));
    FSheetNames.insert(folded);
    if (FActiveSheet < 0)
        FActiveSheet = 0;
    return *FSheets.back();
}

void TXlsWorkbook::Clear() {
    FSheets.clear();
    FSheetNames.clear();
    // -1 makes ActiveSheet return nullptr until a sheet is added.
    FActiveSheet = -1;
}

void TXlsWorkbook::SetActiveSheetIndex(int AIndex) {
    // An index out of range is ignored silently.
    if (AIndex >= 0 && AIndex < SheetCount())
        FActiveSheet = AIndex;
}

TXlsSheet* TXlsWorkbook::ActiveSheet() {
    // Relies on FActiveSheet being either -1 or a valid index.
    return FActiveSheet < 0 ? nullptr : FSheets[size_t(FActiveSheet)].get();
}

const TXlsSheet* TXlsWorkbook::ActiveSheet() const {
    return FActiveSheet < 0 ? nullptr : FSheets[size_t(FActiveSheet)].get();
}

void TXlsWorkbook::LoadFromFile(const QString& AFileName, const TXlsStep& AStep) {
    // The file is read into a temporary workbook, so an exception from XlsReadFile or AStep leaves
    // this workbook untouched.
    TXlsWorkbook loaded;
    XlsReadFile(AFileName, loaded, AStep);
    *this = std::move(loaded);
}

void TXlsWorkbook::SaveToFile(const QString& AFileName, const TXlsStep& AStep) const {
    XlsWriteFile(*this, AFileName, AStep);
}
