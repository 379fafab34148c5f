#pragma once
// What a reception receives (CmcRcvDtSrt): told by the two kind letters of
// the header its first bytes carry ("|PF|_..."), parsed once where the
// bytes come in.

#include <QByteArray>

#include <iterator>

namespace zepta {

enum class RcvKind {
  None,             // "": nothing received yet
  Undecided,        // "N": a few characters, too few to look for a header
  Text,             // "T": text without a header
  TextMemory,       // "TM": a text with a header, for a text memory
  ModemReply,       // "MdmJ": the modem's reply, for J2
  TextFile,         // "TF": a text file, copied as it comes
  BinaryFile,       // "BF"
  PictureFile,      // "PF"
  SoundFile,        // "SF"
  VideoFile,        // "VF"
  CipheredFile,     // "QF"
  BinaryMemory,     // "BM"
  PictureMemory,    // "PM"
  SoundMemory,      // "SM"
  VideoMemory,      // "VM"
  CipheredMemory,   // "QM"
};

struct RcvKindName {
  RcvKind kind;
  const char* letters;
};

inline constexpr RcvKindName kRcvKindNames[] = {
    {RcvKind::None, ""},           {RcvKind::Undecided, "N"},      {RcvKind::Text, "T"},
    {RcvKind::TextMemory, "TM"},   {RcvKind::ModemReply, "MdmJ"},  {RcvKind::TextFile, "TF"},
    {RcvKind::BinaryFile, "BF"},   {RcvKind::PictureFile, "PF"},   {RcvKind::SoundFile, "SF"},
    {RcvKind::VideoFile, "VF"},    {RcvKind::CipheredFile, "QF"},  {RcvKind::BinaryMemory, "BM"},
    {RcvKind::PictureMemory, "PM"}, {RcvKind::SoundMemory, "SM"},  {RcvKind::VideoMemory, "VM"},
    {RcvKind::CipheredMemory, "QM"},
};

// The kind the letters name; None for letters that name no kind.
inline RcvKind ParseRcvKind(const QByteArray& letters) {
  for (const RcvKindName& n : kRcvKindNames)
    if (letters == n.letters) return n.kind;
  return RcvKind::None;
}

// The kind's letters, as the status labels show them and the decoder reads them.
inline QByteArray RcvKindLetters(RcvKind kind) {
  for (const RcvKindName& n : kRcvKindNames)
    if (n.kind == kind) return QByteArray(n.letters);
  return QByteArray();
}

// A kind whose header announces a file or a memory (TF and the kinds after it).
constexpr bool IsAnnouncedFileKind(RcvKind kind) { return kind >= RcvKind::TextFile; }
// Text kept as characters: the plain text, the text memory and the modem's reply.
constexpr bool IsTextRcvKind(RcvKind kind) {
  return kind == RcvKind::Text || kind == RcvKind::TextMemory || kind == RcvKind::ModemReply;
}

}  // namespace zepta
