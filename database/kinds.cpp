/*
 * Looks up how each source kind is read and builds the window's connection string from that kind's
 * row. An unknown kind therefore gets the refused row's empty names.
 */
#include "database/kinds.h"

#include <QDir>

namespace zepta {

namespace {

const char kTextDriver[] = "Microsoft Text Driver (*.txt; *.csv)";

const SourceKind kKinds[] = {
    {kKindText, Backend::Csv, true, kTextDriver, "Txt.DSN"},
    {kKindCsv, Backend::Csv, true, kTextDriver, "Txt.DSN"},
    {kKindMdb, Backend::MdbOdbc, false, nullptr, "Accss.DSN"},
    {kKindXls, Backend::Xls, false, "Microsoft Excel Driver (*.xls)", "Excl.DSN"},
    {kKindDb, Backend::Sqlite, true, "Microsoft Paradox Driver (*.db )", "Prdx.DSN"},
    {kKindDbf, Backend::Dbf, false, "Microsoft dBase Driver (*.dbf)", "dBs.DSN"},
    {kKindDBase, Backend::Dbf, false, "Microsoft dBase Driver (*.dbf)", "dBs.DSN"},
    {kKindFoxPro, Backend::Dbf, false, "Microsoft FoxPro VFP Driver (*.dbf)", "FxPr.DSN"},
    {kKindServer, Backend::Server, true, nullptr, nullptr},
};

const SourceKind kRefused{0, Backend::Refused, false, nullptr, nullptr};

const char kJet[] = "Microsoft.Jet.OLEDB.4.0";
const char kOdbc[] = "MSDASQL";

}  // namespace

const SourceKind& KindRow(int kind) {
  for (const SourceKind& row : kKinds)
    if (row.kind == kind) return row;
  // Any kind without a row, the ini kind among them, gets the refused row: kind 0, no driver and
  // no DSN file.
  return kRefused;
}

QString ConnectionString(int kind, const QString& path, const QString& dbFolder, bool useDsn) {
  const SourceKind& row = KindRow(kind);
  const QString native = QDir::toNativeSeparators(path);
  // A DSN is used only where the row names a DSN file, so the server row never takes this branch.
  // A CSV kind with DSN and folder /db gives FileDSN=/db/Txt.DSN.
  if ((useDsn || kind == kKindXls) && row.dsnFile)
    return QStringLiteral("Provider=%1;FileDSN=%2;DATABASE=%3")
        .arg(QLatin1String(kOdbc), QDir(dbFolder).filePath(QLatin1String(row.dsnFile)), native);
  if (kind == kKindMdb) return QStringLiteral("Provider=%1;Data Source=%2").arg(QLatin1String(kJet), native);
  // A row without a driver, such as the server or refused row, writes an empty DRIVER={}.
  return QStringLiteral("Provider=%1;DRIVER={%2};DATABASE=%3")
      .arg(QLatin1String(kOdbc), QLatin1String(row.odbcDriver ? row.odbcDriver : ""), native);
}

}  // namespace zepta
