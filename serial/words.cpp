/*
 * Connects the serial link to the control words and settings. Each word row pairs a text, a match
 * mode and whether a timer may run it with a plain function that calls one SerialLink method.
 * RegisterSerialWords wraps each row in a ControlWord that holds a reference to the link, so the
 * link must outlive both registries. Settings rows name a SerialLink member that takes the text
 * value, and ReserveSerialWords reserves only the timer-refused words, without an action.
 */
#include "serial/words.h"

#include "serial/link.h"

namespace zepta {

namespace {

// run is a plain function pointer so the table can be constexpr; each row's captureless lambda
// converts to it.
struct SerialWord {
  const char* text;
  WordMatch match;
  InTimer timer;
  void (*run)(SerialLink& link, const QString& word);
};

constexpr InTimer kAllowed = InTimer::Allowed;

// Only CBF and CTF pass the word on; every other row ignores it.
constexpr SerialWord kSerialWords[] = {
    {"CTS", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcSndSt(SendKind::Text); }},
    {"CBS", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcSndSt(SendKind::Binary); }},
    {"MCS", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcSndSt(SendKind::ModemCommand); }},
    {"CR", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcStrt(StartMode::RS232C); }},
    {"MRC", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcStrt(StartMode::ModemCommand); }},
    {"MRD", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcStrt(StartMode::ModemData); }},
    {"CRJ", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.setModemJReceive(true); }},
    {"CR0", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.setModemJReceive(false); }},
    {"CRK", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmcRcvRc(); }},
    {"CE", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmEnd(); }},
    {"MA", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmMdmA(); }},
    {"MCM", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmMdmCmnd(); }},
    {"MDM", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmMdmDt(); }},
    {"MH0", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmMdmH0(); }},
    {"MH1", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CmmMdmH1(); }},
    {"CI", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString&) { l.CI(); }},
    {"CBF", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString& word) { l.CBF(word); }},
    {"CTF", WordMatch::Exact, kAllowed, [](SerialLink& l, const QString& word) { l.CTF(word); }},
    // The wait for a reception to release the halt takes the rest of the
    // word; a timer cannot wait for the line.
    {"CRT", WordMatch::Prefix, InTimer::Refused, [](SerialLink& l, const QString&) { l.CmmcRcvHLTOff(); }},
};

// The settings that are applied to the line at once.
struct SerialSetting {
  const char* name;
  // Member pointer, called on the captured link with the setting's value text.
  void (SerialLink::*set)(const QString& value);
};

constexpr SerialSetting kSerialSettings[] = {
    {"CmSet", &SerialLink::setCmSet},
    {"CmCnt", &SerialLink::setCmCnt},
    {"CmcBT", &SerialLink::setCmcBT},
    {"CmDev", &SerialLink::setCmDev},
};

}  // namespace

void RegisterSerialWords(ControlWords& words, SettingNames& settings, SerialLink& link) {
  // Each wrapper captures the link by reference and the row's function by value.
  for (const SerialWord& w : kSerialWords)
    words.add(ControlWord{QString::fromLatin1(w.text), w.match, [&link, run = w.run](const QString& word) { run(link, word); }, w.timer});
  for (const SerialSetting& s : kSerialSettings)
    settings.addText(QString::fromLatin1(s.name), [&link, set = s.set](const QString& value) { (link.*set)(value); });
}

// Only rows marked Refused are reserved, in this table only CRT, with its prefix match.
void ReserveSerialWords(ControlWords& words) {
  for (const SerialWord& w : kSerialWords)
    if (w.timer == InTimer::Refused) words.reserve(QString::fromLatin1(w.text), w.match, w.timer);
}

}  // namespace zepta
