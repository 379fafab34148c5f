/*
 * Turns the engine's halt reasons, engine tags and end kinds into the short texts that status
 * captions, the headless runner and the tests show. Each switch names every enumerator; the return
 * after it is the text for a value outside the enumeration: "0" for a halt, "VB" for a tag and an
 * empty text for an end kind.
 */
#include "engine/state.h"

namespace zepta {

QString HaltName(Halt h) {
  switch (h) {
    case Halt::None: return QStringLiteral("0");
    case Halt::VBCode: return QStringLiteral("VBCode");
    case Halt::FrmKey: return QStringLiteral("FrmKey");
    case Halt::DllCode: return QStringLiteral("DllCode");
    case Halt::DllKey: return QStringLiteral("DllKey");
    case Halt::DllFrmKey: return QStringLiteral("DllFrmKey");
  }
  return QStringLiteral("0");
}

QString EngineTagText(EngineTag t) {
  switch (t) {
    case EngineTag::VB: return QStringLiteral("VB");
    case EngineTag::Dll: return QStringLiteral("DLL");
    case EngineTag::DllAndVB: return QStringLiteral("DLL+VB");
  }
  return QStringLiteral("VB");
}

QString EndKindName(EndKind k) {
  switch (k) {
    case EndKind::None: return QString();
    case EndKind::PgEnd: return QStringLiteral("PgEnd");
    case EndKind::E: return QStringLiteral("E");
    case EndKind::PgOFF: return QStringLiteral("PgOFF");
    case EndKind::HLT: return QStringLiteral("HLT");
    case EndKind::Error: return QStringLiteral("Error");
  }
  return QString();
}

}  // namespace zepta
