#include "shell/mainwindow/printcontrol.h"

#include "shell/print/fprint.h"
#include "shell/widgets/menutable.h"
#include "shell/widgets/textcontrol.h"
#include "shell/widgets/windowlayout.h"
#include "shell/workbench/settingsfile.h"
#include "shell/workbench/workbench.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace zepta {

namespace {

// Longer whole texts are checked only when the page estimate is clicked.
constexpr qsizetype kWholeTextCheckLimit = 31000;
// Preview End records the added box (picture source 2) into binary memory 0.
constexpr int kAddedBoxSource = 2;
constexpr int kPrintAreaMemory = 0;

// The added picture as it was before a preview took its box.
struct KeptAddedPicture {
  QImage source, shown;
  PictureState state;
  double magnification = 1;

  void keep(const Pictures& p, const Graphs& g) {
    source = p.BxPctrM;
    shown = p.BxPctrV;
    state = p.state;
    magnification = g.state.PctrTrDX;
  }
  void restore(Pictures& p, Graphs& g) const {
    p.BxPctrM = source;
    p.BxPctrV = shown;
    p.state.AddPctrFile = state.AddPctrFile;
    p.state.PctrMFile = state.PctrMFile;
    p.state.AddPctrFileLen = state.AddPctrFileLen;
    p.state.AddPctrFOpnDlg = state.AddPctrFOpnDlg;
    p.state.BxPctrVVsbl = state.BxPctrVVsbl;
    p.state.margins = state.margins;
    p.state.PctrV = state.PctrV;
    g.state.PctrTrDX = magnification;
  }
};

}  // namespace

PrintControl::PrintControl(ControlHost& host) : host_(host) {}

PrintControl::~PrintControl() = default;

void PrintControl::addMenu(QMenu* file) {
  AddMenuRows(file,
              {
                  {"Print (&P)", "FlPrntTrSt", {}, [this] { show(true); }},
                  // F2 shows the secondary window used last, which may be this one.
                  {"PrintWindow ReDisplay (&V)    ( F2  or  Alt+F2 )", "FlPrntWndwShw", QKeySequence(Qt::ALT | Qt::Key_F2),
                   [this] { show(false); }},
              },
              [](const std::function<void()>& f) { f(); });
  AddMenuRows(file,
              {
                  {"FontChange Verify [ #PrFSE  ExecuteAfte ]  (&K)", "FntChngVrfy", {}, [this] { FntChngVrfy(); }},
                  kMenuSeparator,
              },
              [this](const std::function<void()>& f) { host_.act(f); });
}

void PrintControl::show(bool check) {
  Engine& e = host_.bench().engine;
  // Refused while a program runs, unless it halted at its own halt command.
  if (!e.programIdle() && !e.haltedByCode()) {
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return host_.refresh();
  }
  if (!FPrnt_) makeWindow();
  FPrnt_->show();
  FPrnt_->raise();
  FPrnt_->activateWindow();
  if (check) FPrnt_->PprSzTr();
}

void PrintControl::makeWindow() {
  Workbench& bench = host_.bench();
  FPrnt_ = std::make_unique<FPrnt>(bench, [this] { return printInputs(); });
  FPrnt_->showPreview = [this](const QImage& page) { showPrintPreview(page); };
  // The print area stays in binary memory 0 after the preview has given the box back.
  FPrnt_->showPrintArea = [this, &bench](const QImage& area) {
    showPrintPreview(area);
    host_.act([&bench] { bench.pictures.PctrBnryMRc(kAddedBoxSource, kPrintAreaMemory); });
  };
  FPrnt_->mainAction = [this](const QString& name) { host_.triggerAction(name); };
  FPrnt_->recordSettings = [this, &bench] {
    SetRc(bench);
    host_.refresh();
  };
  auto kept = std::make_shared<KeptAddedPicture>();
  FPrnt_->previewStarted = [&bench, kept] { kept->keep(bench.pictures, bench.graphs); };
  FPrnt_->previewEnded = [this, &bench, kept] { host_.act([&] { kept->restore(bench.pictures, bench.graphs); }); };
  FPrnt_->mainView = [this] { return printWindowView(); };
  FPrnt_->minimiseMain = [this] { host_.act([this] { host_.setWindowSize(static_cast<int>(WindowState::Icon)); }); };
  FPrnt_->mainChanged = [this] { host_.act([] {}); };
  connect(host_.calcBox(), &QPlainTextEdit::textChanged, FPrnt_.get(), [this] { FPrnt_->noteTextChanged(); });
}

PrintInputs PrintControl::printInputs() {
  PrintInputs in;
  in.text = host_.text().wholeText();
  in.selection =
      host_.calcBox()->textCursor().selectedText().replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
  in.caret = host_.text().wholeCursor();
  in.textFileName = host_.text().TextFileName;
  in.picture = [this](PictureSource source) { return printPicture(source); };
  return in;
}

// What the print window reads of the main window when it is activated.
MainWindowView PrintControl::printWindowView() {
  const QWidget* main = host_.mainWindow();
  MainWindowView view;
  view.frame = main->frameGeometry();
  view.labelHeight = host_.label(Lbl1)->height();
  view.minimised = main->isMinimized();
  view.textFitsCheck = host_.calcBox()->document()->characterCount() - 1 < host_.bench().working.TxtEx &&
                       host_.text().model.WholeLen() < kWholeTextCheckLimit;
  return view;
}

// A picture source as the print job sees it: the picture file shown in the
// picture box, the picture box as drawn, or the added picture as shown.
PictureData PrintControl::printPicture(PictureSource source) {
  const Pictures& p = host_.bench().pictures;
  switch (source) {
    case PictureSource::PictureFile:
      return PictureData{p.mainPicture, p.state.PctrFile, p.state.PctrFOpnDlg == 1 && !p.mainPicture.isNull()};
    case PictureSource::PictureBox: return PictureData{host_.bench().picture.image(), p.state.PctrFile, true};
    case PictureSource::AddedBox: break;
  }
  const QImage added = p.boxImage(WhichBox::Added);
  return PictureData{added, p.state.AddPctrFile, p.state.AddPctrFOpnDlg == 1 && !added.isNull()};
}

// The finished preview page, at paper scale, shown in the added picture
// box over the picture box, where the picture keys move it.
void PrintControl::showPrintPreview(const QImage& page) {
  host_.act([&] { host_.bench().pictures.showPage(page, QStringLiteral("PrintPreview.BMP")); });
}

// The lines of the text printed into the picture box in their print fonts.
void PrintControl::FntChngVrfy() {
  Workbench& bench = host_.bench();
  const PrintFontTable& fonts = bench.printing.fonts;
  if (fonts.state() == RowFonts::NotSet) {
    bench.engine.labels.set(Lbl2, QStringLiteral(" #PrFSE, #PrFnt  Execute"));
    return;
  }
  Canvas& picture = bench.picture;
  picture.clear();
  QString text = host_.text().wholeText();
  text.remove(QLatin1Char('\n'));
  const QStringList lines = text.split(QLatin1Char('\r'));
  QString names;
  // Text after the last CR is not a printed line.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (const PrintFont* f = fonts.forLine(i + 1)) {
      picture.setFont(SettingsFont(f->name, f->size, f->attributes));
      picture.setForeColor(f->colour);
      names += QStringLiteral("  ") + f->name;
    }
    picture.print(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i]);
  }
  bench.data.setDataText(bench.data.DataText + names);
  bench.applyPictureSettings();
  host_.applyTextBoxSettings();
}

}  // namespace zepta
