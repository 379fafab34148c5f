#include "graph/words.h"

#include "graph/binarymemory.h"
#include "graph/media.h"
#include "graph/pictures.h"

#include <memory>

namespace zepta {

namespace {

// What the handlers of the rows below reach.
struct PictureWordContext {
  StatusLabels& labels;
  Pictures& pictures;
  BinaryMemories& binaries;
  Media& media;
  PictureWordHooks hooks;
};
using Context = PictureWordContext;

struct PictureWord {
  const char* text;
  void (*run)(Context& c);
};

constexpr PictureWord kPictureWords[] = {
    {"PC", [](Context& c) { c.pictures.clearMain(); }},
    {"AC", [](Context& c) { c.pictures.AddPctrClr(); }},
    {"PMC", [](Context& c) { c.pictures.PctrMmryClr(); }},
    {"PI", [](Context& c) { c.hooks.initialize(); }},
    {"BMC", [](Context& c) { c.binaries.BnryMINI(); }},
    {"*S", [](Context& c) { c.media.MCIPlay(false); }},
    {"*E", [](Context& c) { c.media.MCIStp(); }},
    {"*P", [](Context& c) { c.media.MCIPs(); }},
};

// A file opened into a picture box names the box's picture in Lbl4.
QString openedPicture(Context& c, const QString& name, QString failure) {
  if (failure.isEmpty()) c.labels.set(Lbl4, name);
  return failure;
}

// The file words: a failure's text, empty on success.
struct PictureFileWord {
  const char* head;
  const char* suffix;
  QString (*run)(Context& c, const QString& name);
};

constexpr PictureFileWord kPictureFileWords[] = {
    {"JFL", "Pc",
     [](Context& c, const QString& name) {
       c.hooks.applyWindowCode();
       return openedPicture(c, name, c.pictures.PctrFOpn(name));
     }},
    {"JFL", "AP",
     [](Context& c, const QString& name) {
       c.hooks.applyWindowCode();
       return openedPicture(c, name, c.pictures.AddPctrOpnTr(name));
     }},
    // "J*S" shows the file, then plays it here.
    {"J*S", "",
     [](Context& c, const QString& name) {
       c.media.choose(name);
       c.media.MCIPlay(false);
       c.hooks.applyWindowCode();
       return QString();
     }},
};

// The words of one binary memory k: "%BMkC" clears it, "%JFLBk" loads a
// file into it and "%JFSBk" saves it.
void addBinaryMemoryWords(ControlWords& words, FileWords& files, const std::shared_ptr<Context>& context, int k) {
  if (k > 0)
    words.add(ControlWord{QStringLiteral("BM%1C").arg(k), WordMatch::Exact,
                          [context, k](const QString&) { context->binaries.clearOne(k); }});
  const QString suffix = QStringLiteral("B%1").arg(k);
  files.add(QStringLiteral("JFL"), suffix, [context, k](const QString& name) {
    return context->binaries.BnryFOpnTr(k, name) ? QString() : context->labels[Lbl2];
  });
  files.add(QStringLiteral("JFS"), suffix, [context, k](const QString& name) {
    if (name.isEmpty()) return QStringLiteral("None File");
    return context->binaries.BnryMSv(k, name) ? QString() : context->labels[Lbl2];
  });
}

}  // namespace

void RegisterPictureWords(ControlWords& words, FileWords& files, StatusLabels& labels, Pictures& pictures,
                          BinaryMemories& binaries, Media& media, PictureWordHooks hooks) {
  // The handlers share one context that lives as long as the last of them.
  auto context = std::make_shared<Context>(Context{labels, pictures, binaries, media, std::move(hooks)});
  for (const PictureWord& w : kPictureWords)
    words.add(ControlWord{QString::fromLatin1(w.text), WordMatch::Exact, [context, run = w.run](const QString&) { run(*context); }});
  for (const PictureFileWord& w : kPictureFileWords)
    files.add(QString::fromLatin1(w.head), QString::fromLatin1(w.suffix),
              [context, run = w.run](const QString& name) { return run(*context, name); });
  for (int k = 0; k <= BinaryMemoryState::kLastUser; ++k) addBinaryMemoryWords(words, files, context, k);
}

void ReservePictureWords(ControlWords& words) { words.reserve(QStringLiteral("AC"), WordMatch::Exact); }

}  // namespace zepta
