#pragma once
// The text side of the main window: the paged calculation text box, text
// files opened into and saved from the boxes and the text memories, the
// memory transfers and the recent-file list.

#include "shell/widgets/prompt.h"
#include "shell/workbench/workbench.h"
#include "text/calctext.h"
#include "text/editoraids.h"

#include <QHash>
#include <QObject>
#include <QPlainTextEdit>

#include <functional>
#include <initializer_list>

class QKeyEvent;
class QMenu;

namespace zepta {

class TextControl : public QObject {
 public:
  TextControl(QPlainTextEdit& tfx, Workbench& bench);

  CalcText model;
  QString TextFileName;
  ExchangeCarets exchangeCarets;   // the carets of the last two exchanges

  // Asks for a file: save or open, start folder, start name. Empty: cancelled.
  std::function<QString(bool save, const QString& folder, const QString& name)> chooseFile;
  // Asks "TextBox   None Data  --> Save "; false: cancelled.
  std::function<bool()> confirmEmptySave;
  // Called after every change of the recent-file list.
  std::function<void()> recentFilesChanged;
  // Opens the prompt box in a mode with a preset text.
  std::function<void(PromptMode mode, const QString& preset)> prompt;
  // Called after a new text came into the box (a file, a memory, the
  // exchange, the clearing): the search starts afresh.
  std::function<void()> newText;
  // Called after the box was given a page or its text was saved, so that
  // the cursor display (the page and the "Changed" mark) follows.
  std::function<void()> cursorDisplay;
  // Called after every menu action of this side, so that the window shows
  // the labels it set.
  std::function<void()> acted;

  // The whole calculation text (the shown page folded in) and the caret as
  // a whole-text position, 0-based.
  QString wholeText();
  int wholeCursor() const;
  void setWholeCursor(int pos);

  // Shows the model's page in the box without marking the text changed.
  void showPage();
  // A new whole text from an edit of the whole (replace-all), keeping the
  // page; on an unpaged text it is one step the box can undo.
  void replaceWhole(const QString& text);
  // Alt+PageUp/PageDown/Home/End (with Shift: caret at the page end).
  bool pageKey(QKeyEvent* key);

  bool TxtFOpnTr(const QString& path);
  bool TxtFSvTr(const QString& path);
  bool TxtFOpnD(const QString& path);
  bool TxtFSvD(const QString& path);
  bool TxtFMOpnTr(const QString& path, int n);
  bool TxtFMSvTr(const QString& path, int n);
  void TxtBxClr();
  void MRcTxt(int n);
  void MShwTxt(int n);
  void MShwDTxt(int n);
  void TxtM0Cpy(int n);
  void ClpbCpyM(int n);
  void MCpyClpb(int n, bool add);
  void TextExchange();
  // The files matching a path pattern ("/home/me/*.txt"), one full path a
  // line, as the calculation text.
  void FilePathList(const QString& pattern);
  // Caret moves to a character number, a row number (both 1-based in the
  // whole text) and a page; the control words CP, CJ, CG, CJ0-CJ9 and
  // CG0-CG9 (false for any other word).
  void characterMove(double asked);
  void rowMove(double asked);
  void pageMove(double asked);
  bool cursorWord(const QString& word, double x);
  // The prompts of the memory displays and of the file-path list.
  void openMemoryDisplay(bool dataBox);
  void openFilePathList();
  // The outer editor on the text's file, or on the text written to
  // EdtrTemp.TXT in the temporary folder when it has no file.
  void OuterEditor();
  // The recent-file list read again from the settings file, or emptied.
  void InitializeFileList();
  void DeleteFileList();
  // Starts a program; replaceable for tests.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;

  // The File and Text menu entries of this side.
  void addMenus(QMenu* file, QMenu* text);

 private:
  struct Row;
  void addRows(QMenu* menu, std::initializer_list<Row> rows, QAction* before = nullptr);
  void addFileEntries(QMenu* file);
  void addMemoryFileMenus(QMenu* menu, QAction* before);
  void addTextEntries(QMenu* text);
  QString askFile(bool save, const QString& folder, const QString& name);
  void saveTextAs();
  // Runs a menu action unless a program runs (a code halt allows it).
  void action(const std::function<void()>& f, bool refuseWhileHalted = false);
  void addRecentFile(const QString& path, QChar kind);
  QString folderOf(const QString& path) const;
  // Text in the boxes and memories keeps CR LF; a file keeps its own line
  // ends: a text is written with those of the file it was read from
  // (source, its name), and with LF when it comes from no file.
  bool writeText(const QString& path, const QString& text, const QString& source);
  QString readText(const QString& path, bool* ok);

  QPlainTextEdit& tfx_;
  Workbench& bench_;
  QString textFolder_, memoryFolder_;
};

}  // namespace zepta
