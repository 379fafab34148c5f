/*
 * Maps the printer driver's numeric paper codes to names, millimetre sizes and Qt page size ids
 * through one static table that is searched linearly. PaperSz and PaperPageSize both look a code
 * up with rowOf, which falls back to an Unidentified row. A row's SizeFrom decides whether its
 * size comes from the table, from the settings' user-defined pair or from the settings' custom
 * pair. NextPaperCode steps through one of two fixed code cycles and wraps at either end.
 * PaperCodeOf goes the other way, from a Qt page size id to the first code of the first row with
 * that id.
 */
#include "print/paper.h"

#include <QSizeF>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace zepta {

namespace {

using Id = QPageSize::PageSizeId;

// Where a row takes its size from.
enum class SizeFrom { Table, UserDefined, Custom };

// Several driver codes can name one paper, so codes holds up to three of them, padded with 0, and
// rowOf matches any of them.
struct PaperRow {
  std::array<int, 3> codes;   // unused places 0
  const char* name;
  double width, height;       // mm; 0 x 0: no size
  Id id;                      // Qt's size, Custom when Qt has none
  SizeFrom from = SizeFrom::Table;
};

// A row with this id is built by PaperPageSize from the job's own width and height, and
// PaperCodeOf never matches it.
constexpr Id kCustom = QPageSize::Custom;

// Row order matters for PaperCodeOf: where rows share a Qt id, the earlier row's first code wins.
// USLetter and SmallLetter are both Letter, so Letter reads back as 1; Tabloid and 11 x 17 Inch
// are both Tabloid, so Tabloid reads back as 3.
const PaperRow kPapers[] = {
    {{1}, "USLetter", 216, 279, QPageSize::Letter},
    {{2}, " SmallLetter", 216, 279, QPageSize::Letter},
    {{3}, "Tabloid", 279, 432, QPageSize::Tabloid},
    {{4}, "Leisure", 432, 279, QPageSize::Ledger},
    {{5}, "Legal", 216, 356, QPageSize::Legal},
    {{6}, "Statement", 140, 216, QPageSize::Statement},
    {{7}, "Executive", 191, 267, QPageSize::Executive},
    {{257}, "A2", 420, 594, QPageSize::A2},
    {{8}, "A3", 297, 420, QPageSize::A3},
    {{9, 10}, "A4", 210, 297, QPageSize::A4},
    {{11, 61}, "A5", 148, 210, QPageSize::A5},
    {{70, 260}, "A6", 105, 148, QPageSize::A6},
    {{259}, "B3", 364, 514, QPageSize::JisB3},
    {{12}, "B4 (JIS)", 250, 354, kCustom},
    {{42}, "B4 (ISO)", 250, 353, QPageSize::B4},
    {{13}, "B5 (JIS)", 182, 257, QPageSize::JisB5},
    {{34}, "B5 (ISO)", 176, 250, QPageSize::B5},
    {{14}, "Folio", 216, 330, QPageSize::Folio},
    {{15}, "Quarto", 215, 275, QPageSize::Quarto},
    {{16}, "10 x 14 Inch", 254, 356, QPageSize::Imperial10x14},
    {{17}, "11 x 17 Inch", 279, 432, QPageSize::Tabloid},
    {{18}, "Note", 216, 279, QPageSize::Note},
    {{19}, "Eenvelope #9", 98, 225, QPageSize::Envelope9},
    {{20}, "Eenvelope #10", 105, 241, QPageSize::Comm10E},
    {{21}, "Eenvelope #11", 114, 264, QPageSize::Envelope11},
    {{22}, "Eenvelope #12", 114, 279, QPageSize::Envelope12},
    {{23}, "Eenvelope #14", 127, 292, QPageSize::Envelope14},
    {{24}, "C Size Sheet", 0, 0, kCustom},
    {{25}, "D Size Sheet", 0, 0, kCustom},
    {{26}, "E Size Sheet", 0, 0, kCustom},
    {{27}, "Eenvelope DL", 110, 220, QPageSize::EnvelopeDL},
    {{28}, "Eenvelope C5", 162, 229, QPageSize::EnvelopeC5},
    {{29}, "Eenvelope C3", 324, 458, QPageSize::EnvelopeC3},
    {{30}, "Eenvelope C4", 229, 324, QPageSize::EnvelopeC4},
    {{31}, "Eenvelope C6", 114, 162, QPageSize::EnvelopeC6},
    {{32}, "Eenvelope C65", 114, 229, QPageSize::EnvelopeC65},
    {{33}, "Eenvelope B4", 250, 353, QPageSize::EnvelopeB4},
    {{35}, "Eenvelope B6", 176, 125, kCustom},
    {{36}, "Eenvelope", 110, 230, QPageSize::EnvelopeItalian},
    {{37}, "Eenvelope Monarch", 98, 191, QPageSize::EnvelopeMonarch},
    {{38}, "Eenvelope", 92, 165, QPageSize::EnvelopePersonal},
    {{39}, "US Standard Fanfold", 378, 279, QPageSize::FanFoldUS},
    {{40}, "Deutschland Standard Fanfold", 216, 305, QPageSize::FanFoldGerman},
    {{41}, "Deutschland Legal Fanfold", 216, 330, QPageSize::FanFoldGermanLegal},
    {{43, 263}, "Postcard", 100, 148, QPageSize::Postcard},
    {{69, 264}, "RoundTrip Postcard", 200, 148, QPageSize::DoublePostcard},
    {{269}, "PhotoCard", 102, 152, kCustom},
    {{73, 272}, "LongType No3Eenvelope", 120, 235, QPageSize::EnvelopeChou3},
    {{74, 273}, "LongType No4Eenvelope", 90, 205, QPageSize::EnvelopeChou4},
    {{274}, "OccidentLongType No1Eenvelope", 120, 176, kCustom},
    {{275}, "OccidentLongType No2Eenvelope", 114, 162, kCustom},
    {{276}, "OccidentLongType No3Eenvelope", 98, 148, kCustom},
    {{277}, "OccidentLongType4号Eenvelope", 0, 0, kCustom},
    {{281}, "L Size", 89, 127, kCustom},
    {{284}, "2L Size", 127, 178, kCustom},
    {{256}, "UserDefinitionSize", 0, 0, kCustom, SizeFrom::UserDefined},
    {{291, 292, 293}, "CustomSize", 0, 0, kCustom, SizeFrom::Custom},
};

// Returned for code 0 and for any code that no row lists; it takes the user-defined size from the
// settings, as code 256 does, but its own code is 0.
const PaperRow kUnidentified{{0}, "Unidentified", 0, 0, kCustom, SizeFrom::UserDefined};

// The code != 0 test runs for every row, so code 0 never matches the 0 padding in codes and always
// ends at kUnidentified.
const PaperRow& rowOf(int code) {
  for (const PaperRow& row : kPapers)
    if (code != 0 && std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end()) return row;
  return kUnidentified;
}

// The codes the print window steps through, in order; stepIn wraps each of them at both ends.
constexpr int kStandardCycle[] = {9, 34, 13, 42, 12, 260, 70, 61, 11};
constexpr int kOtherCycle[] = {256, 291, 273, 74, 272, 73, 264, 69, 263, 43};

// Example with kStandardCycle: code 9 forward gives 34, and backward gives 11 (i = 0, (0 + 9 - 1)
// % 9 = 8). Code 11 forward wraps to 9. A code outside the cycle, such as 8, returns cycle[0] for
// either step.
template <size_t N>
int stepIn(const int (&cycle)[N], int code, Step step) {
  const auto at = std::find(std::begin(cycle), std::end(cycle), code);
  if (at == std::end(cycle)) return cycle[0];
  const size_t i = static_cast<size_t>(at - std::begin(cycle));
  return cycle[step == Step::Forward ? (i + 1) % N : (i + N - 1) % N];
}

}  // namespace

// The name always comes from the table row, even when the size comes from the settings; a table
// row with 0 x 0 stays 0 x 0.
Paper PaperSz(int code, const Settings& s) {
  const PaperRow& row = rowOf(code);
  switch (row.from) {
    // Codes 0 and 256 land here, and so does every unknown code, all reading PrSUW and PrSUH.
    case SizeFrom::UserDefined: return {QString::fromUtf8(row.name), s.PrSUW, s.PrSUH};
    // Codes 291, 292 and 293 share the one custom size PrSCW x PrSCH.
    case SizeFrom::Custom: return {QString::fromUtf8(row.name), s.PrSCW, s.PrSCH};
    case SizeFrom::Table: break;
  }
  return {QString::fromUtf8(row.name), row.width, row.height};
}

int NextPaperCode(int code, PaperCycle cycle, Step step) {
  return cycle == PaperCycle::Standard ? stepIn(kStandardCycle, code, step) : stepIn(kOtherCycle, code, step);
}

// Only a table row with a Qt id is named by that id. Every other code, unknown ones included,
// becomes a millimetre size from codes.width and codes.height, which ApplyPaperCode checks for
// being positive before it calls this.
QPageSize PaperPageSize(const DriverCodes& codes) {
  const PaperRow& row = rowOf(codes.paper);
  return row.id != kCustom && row.from == SizeFrom::Table ? QPageSize(row.id)
                                                          : QPageSize(QSizeF(codes.width, codes.height), QPageSize::Millimeter);
}

// Only Qt ids are compared, not dimensions, so a size that Qt reports as Custom always gives
// kUserDefinedSize, even when its millimetres equal a table row such as L Size.
int PaperCodeOf(const QPageSize& size) {
  for (const PaperRow& row : kPapers)
    if (row.id != kCustom && row.id == size.id()) return row.codes[0];
  return kUserDefinedSize;
}

// -3 gives "Quality 3 " with its trailing blank. Any other value, 0 and -5 included, is shown as a
// resolution, so 600 gives "600[dpi]".
QString QualityCaption(int quality) {
  if (quality <= -1 && quality >= -4) return QStringLiteral("Quality ") + QString::number(-quality) + QLatin1Char(' ');
  return QString::number(quality) + QStringLiteral("[dpi]");
}

}  // namespace zepta
