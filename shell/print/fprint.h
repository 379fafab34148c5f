#pragma once
// The print window FPrnt: the setting boxes, the clickable option labels,
// the job buttons and the keys of a print job. Every action is a step of
// the workbench's PrintJob; the window only shows it.

#include "print/job.h"
#include "shell/widgets/messagelabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <map>

class QGridLayout;

namespace zepta {

class Workbench;

// The main window as the print window sees it when it is activated.
struct MainWindowView {
  QRect frame;                 // outer rectangle, screen pixels
  int labelHeight = 0;         // a status label's height, pixels
  bool minimised = false;
  bool textFitsCheck = true;   // the text is short enough to be checked at every activation
};

// Where the print window goes: centred across the main window, its bottom
// one and a half status labels above the main window's bottom.
QPoint PrintWindowPlace(const QRect& main, const QSize& own, int labelHeight);

// What "Send to Driver" sends: everything (F6), all but the paper size
// (F7), the paper size alone (F8).
enum class DriverPart { All, Other, Paper };

// A label that acts on a mouse press, with the button that pressed it.
class ClickLabel : public MessageLabel {
 public:
  using MessageLabel::MessageLabel;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> pressed;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class FPrnt : public QWidget {
 public:
  // `inputs` gives the calculation text, its selection and caret, and the
  // pictures at the moment a step runs.
  FPrnt(Workbench& bench, std::function<PrintInputs()> inputs, QWidget* parent = nullptr);

  // INIPrnt: the boxes and labels from the settings; the job idle.
  void INIPrnt();
  // The layout check on the text as it is now.
  void PprSzTr();

  QLineEdit* box(const char* name) const;
  QPushButton* button(const char* name) const;
  ClickLabel* label(const char* name) const;
  PrintJob& job() { return job_; }

  // Where a finished preview is shown (the main window's preview box).
  std::function<void(const QImage&)> showPreview;
  // Preview End: the preview's print area is shown (and kept) while the
  // user is asked whether to print it.
  std::function<void(const QImage&)> showPrintArea;
  // A preview opens and ends: the box it is shown in is kept and given back.
  std::function<void()> previewStarted;
  std::function<void()> previewEnded;
  // Preview End's question: true to print the preview.
  std::function<bool()> askPrintPreview;
  // Runs a main window menu action by its name (Ctrl+I, Ctrl+N).
  std::function<void(const QString& name)> mainAction;
  // "Record to INIFile": the main window's settings record.
  std::function<void()> recordSettings;
  // The main window's size, place and text, read at each activation.
  std::function<MainWindowView()> mainView;
  // Ctrl+F9: the main window minimised.
  std::function<void()> minimiseMain;
  // The engine's state changed behind the main window (a stopped program,
  // a fault report): it shows it.
  std::function<void()> mainChanged;

  // The calculation text changed: the next activation checks the layout.
  void noteTextChanged() { textChanged_ = true; }
  void sendToDriver(DriverPart part);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();
  void buildBoxes(QGridLayout* grid);
  void buildLabels(QGridLayout* grid);
  void buildButtons(QGridLayout* grid);
  ClickLabel* addLabel(const char* name, const QString& caption);
  void readBoxes();
  void writeBoxes();
  void syncCaptions();
  void syncButtons();
  void say(const QString& message);
  void step(const std::function<bool()>& action);
  void stepPaper(PaperCycle cycle, Step direction);
  void toggleOrientation();
  void clickField(int index);
  bool key(QKeyEvent* event);
  bool focusKey(QObject* watched, QKeyEvent* event);
  void hover(QObject* watched);
  bool PaperSet();
  void FPrnt_Activate();
  void leave();
  void stopByKey();
  void noteJobChange(JobState before);
  DriverCodes driverCodes() const;

  Workbench& bench_;
  PrintJob& job_;
  std::function<PrintInputs()> inputs_;
  std::map<QString, QLineEdit*> boxes_;
  std::map<QString, QPushButton*> buttons_;
  std::map<QString, ClickLabel*> labels_;
  bool textChanged_ = true;
};

// What the window shows for a header or footer field code.
QString LblSlct(int code);

}  // namespace zepta
