/*
 * Reads a binary Excel workbook through FreeXL into memory, sheet by sheet. ReadXls opens the file
 * inside the Workbook guard, refuses a password-protected workbook, then reads the sheets in index
 * order. readSheet makes each sheet FreeXL's active worksheet before asking for its dimensions and
 * cells, so the sheets are read one at a time on the one shared handle. A failing FreeXL call
 * becomes a DbError carrying its status code, while a single cell that cannot be read becomes a
 * null value.
 */
#include "database/xls.h"

#include "database/dberror.h"

#include <QFile>

#include <freexl.h>

namespace zepta {

namespace {

// Closes the workbook handle however the reading ends; FreeXL wants its
// handle closed even after a failed open.
class Workbook {
 public:
  // The handle stays null unless freexl_open sets it, and the destructor closes only a handle that
  // is not null.
  explicit Workbook(const QString& path) { status_ = freexl_open(QFile::encodeName(path).constData(), &handle_); }
  ~Workbook() {
    if (handle_) freexl_close(handle_);
  }
  // Copying is deleted, so the handle is closed exactly once.
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  int status() const { return status_; }
  const void* handle() const { return handle_; }

 private:
  const void* handle_ = nullptr;
  int status_ = FREEXL_OK;
};

[[noreturn]] void unreadable(int status) {
  throw DbError{QStringLiteral("Non Process File  (XLS %1)").arg(status)};
}

QVariant valueOf(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    // FreeXL's integer is widened to qlonglong.
    case FREEXL_CELL_INT: return static_cast<qlonglong>(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    // Dates and times arrive from FreeXL as text and are kept as strings. Any other cell type
    // gives a null value.
    case FREEXL_CELL_TIME: return QString::fromUtf8(cell.value.text_value);
    default: return {};
  }
}

XlsSheet readSheet(const void* book, unsigned short index) {
  XlsSheet sheet;
  const char* name = nullptr;
  if (int rc = freexl_get_worksheet_name(book, index, &name); rc != FREEXL_OK) unreadable(rc);
  // The name pointer belongs to FreeXL, so it is copied into a QString straight away.
  sheet.name = QString::fromUtf8(name);
  // Dimensions and cell reads refer to the active worksheet, so the sheet must be selected first.
  if (int rc = freexl_select_active_worksheet(book, index); rc != FREEXL_OK) unreadable(rc);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (int rc = freexl_worksheet_dimensions(book, &rows, &columns); rc != FREEXL_OK) unreadable(rc);
  for (unsigned int r = 0; r < rows; ++r) {
    std::vector<QVariant> row;
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      // Every row gets exactly as many values as the sheet has columns. A cell read that fails
      // becomes null instead of ending the read.
      row.push_back(freexl_get_cell_value(book, r, c, &cell) == FREEXL_OK ? valueOf(cell) : QVariant());
    }
    sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

}  // namespace

std::vector<XlsSheet> ReadXls(const QString& path) {
  Workbook book(path);
  if (book.status() != FREEXL_OK) unreadable(book.status());
  unsigned int password = 0, count = 0;
  if (int rc = freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &password); rc != FREEXL_OK) unreadable(rc);
  // A workbook whose password flag shows it is protected is refused with its own message before
  // any sheet is read.
  if (password == FREEXL_BIFF_OBFUSCATED) throw DbError{QStringLiteral("Non Process File  (XLS Password)")};
  if (int rc = freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK) unreadable(rc);
  std::vector<XlsSheet> sheets;
  for (unsigned int i = 0; i < count; ++i) sheets.push_back(readSheet(book.handle(), static_cast<unsigned short>(i)));
  return sheets;
}

}  // namespace zepta
