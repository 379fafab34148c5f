// Writes random calculation programs for the sanitized runs of the runner:
//   fuzz_programs FOLDER COUNT [SEED]
// gives FOLDER/p00000.txt ... The same seed gives the same programs. They
// draw from the language's commands, with whole commands often enough that
// runs get past their first few characters, and never from the control
// words and settings that touch files, programs or devices outside the run.

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr unsigned kDefaultSeed = 20261213;
constexpr int kMaxPieces = 30;

const char* const kCommands[] = {
    // numbers
    "0", "1", "25", "-7", ".5", "3.25", "2E3", "1.5E-7", "1E308", "-1E-307", "E3", "E-2", "hFF", "h80000000",
    "hFFFFFFFF", "b1011", "99999999999", "4294967296", "-2147483649", "e", "p",
    // operators and functions
    "+", "-", "*", "/", "=", "(", ")", "[", "]", "~", "D", "d", "r", "A", "B", "Bf", "s", "sd", "c", "cd", "t",
    "td", "tg", "at", "as", "ac", "asd", "hs", "hcd", "ht", "has", "hac", "hat", "le", "la", "lb", "I", "F", "Fq",
    "Q3", "q5", "^2", "^-0.5", "^X1", "^N2", ">", ">>", ">A", ">B", ">C", "!", "170!", "|",
    // memories
    "n1", "N1", "m2", "M2", "x3", "X3", "ni4", "Nd4", "NI1", "xD3", "MN1", "nM2", "XN1", "mi7", "5n3", "N3",
    "20050m0", "2050n1", "1050x0",
    // labels, jumps, loops, tests
    ":L1", ":L2", ":L0", "G1", "G2", "C1", "C2", "R", "LN1I_", "LM2D3", "0n1 :L1 5 LN1I_ G1 _", "Z=_", "Z<_",
    "zN1<5", "zM1<=2", "_", "E", ":E", ",",
    // output
    "'", "\"", "`", "65@A'", "255@h'", "1.5@d'", "5@b'", "p>>@'", "3P2;text\r\n", "0P10*N", "0P3*M", "P",
    // strings
    "5j;text\r\n", "1j;ab,cd\r\n", "1JC", "1JR2,3,4 ", "5j[ab]", "5j+5", "2jA1", "3ja2", "J1", "J5", "U1M3",
    // graphs
    "2gLx", "1gLy", "1gLz", "gSL", "gsL", "gx", "gy", "gz", "gP", "gp", "gE", "255gc", "20gRx", "gLX",
    // dates, settings, memory clears
    "$Y", "$h", "25#OtCnt", "%MC ", "%NC ", "%XC ",
    // line ends and comments
    " ", "\r\n", "; note\r\n"};

// Single characters: every command letter and sign, except "%" and "#",
// whose words may name files and programs.
const std::string kCharacters =
    "0123456789.-+*/=()[]EhbMmNnXxIiDdC:LGRZz<>_Uu;g`'\",$@PJjT &\r\n"
    "sctalr|~!FQqAB^Vfe";

struct Programs {
  std::mt19937 rng;

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return uniform(1, 100) <= percent; }

  std::string next() {
    std::string p;
    const int pieces = uniform(1, kMaxPieces);
    for (int k = 0; k < pieces; ++k) {
      if (chance(70)) {
        p += kCommands[uniform(0, static_cast<int>(std::size(kCommands)) - 1)];
      } else if (chance(85)) {
        p += kCharacters[static_cast<size_t>(uniform(0, static_cast<int>(kCharacters.size()) - 1))];
      } else {
        const char c = static_cast<char>(uniform(0, 255));
        p += c == '%' || c == '#' ? ' ' : c;
      }
    }
    return p;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_programs FOLDER COUNT [SEED]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  Programs programs{std::mt19937(argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : kDefaultSeed)};
  for (int n = 0; n < count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/p%05d.txt", n);
    const std::string program = programs.next();
    FILE* f = std::fopen((folder + name).c_str(), "wb");
    if (!f || std::fwrite(program.data(), 1, program.size(), f) != program.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "fuzz_programs: cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
