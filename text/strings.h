#pragma once
// The string commands of the language: "J" uses the J memory whose number
// is X, "j" records into it, "U" reads numbers written after a label.

#include "engine/engine.h"
#include "engine/seams.h"
#include "text/datatext.h"

#include <functional>

namespace zepta {

class StringCommands : public StringSeam {
 public:
  StringCommands(Engine& engine, DataTextBox& data, const Settings& settings)
      : e_(engine), data_(data), settings_(settings) {}

  // Called by the main loop with PgPt on "J", "j" or "U".
  void StringTr() override;

  void JShwTr();
  void jRcTr();
  void URc();

  // Text to number of "JM" and "JN" (false after a report).
  bool CmNTr(const QString& text, double* value);

 private:
  // Reads one numeric operand after PgPt: "N" k means the content of N(k).
  // fault is the message when a digit check fails; the text ends at
  // terminator (or at either of two terminators).
  bool operand(const char* proc, const QString& fault, char16_t terminator, double* value,
               bool digitCheck = true, char16_t terminator2 = 0);
  bool checkJ(const char* proc, const char* name, double v, int* index);

  // "J": the operands Y, Z, W as read and as memory numbers.
  struct UseOperands {
    double y = 0, z = 0, w = 0;
    int iy = 0, iz = 0, iw = 0;
  };
  bool readUseOperands(char16_t s, UseOperands* ops);
  // The memories sub-command s needs hold data; false after a report.
  bool holdsData(char16_t s, int x, const UseOperands& ops);
  // The steps of "J" by what they do; each is true when s was its own.
  bool showMemory(char16_t s, int x);                              // ' " ` Cb D
  bool measureMemory(char16_t s, int x, const UseOperands& ops);   // A U B C L E F P: a number into X
  bool storeMemory(char16_t s, int x, const UseOperands& ops);     // R S M N # &

  // "j": the steps by the kind of text recorded into J(x).
  bool recordLiteral(int x, char16_t s);        // texts of the program; true when s was one
  void joinMemories(int x);                     // "j+"
  void recordConverted(int x, char16_t s);      // one operand Y, converted
  bool checkConvertedOperand(char16_t s, double y, int* iy);
  void recordHex(int x, char16_t s, int y);     // "jA", "ja", "jU", "ju"
  // A "+" after the sub-command: append instead of replacing.
  bool takePlus();
  void storeJ(int x, const QString& text, bool append);
  bool checkRange(const char* proc, const char* name, double v, int last, ErrKind kind, int* index);
  QString noData(int n) const { return QStringLiteral("J") + QString::number(n) + QStringLiteral(" None Data"); }
  QString cut(const QString& text, int target) const;
  void splitToJ(int x);
  void splitToNumbers(int x);
  void splitFields(int x, char16_t kind, double keepFrom, int first, int last,
                   const std::function<void(int, const QString&)>& store);

  Engine& e_;
  DataTextBox& data_;
  const Settings& settings_;
};

// Width and kana conversions, and the capitalised words of "jO".
QString ToHalfWidth(const QString& text);
QString ToFullWidth(const QString& text);
QString ToKatakana(const QString& text);
QString ToHiragana(const QString& text);
QString ToWordCapitals(const QString& text);

}  // namespace zepta
