// Checking a 10,000-word text word by word through the engine's speller, with the ignore list
// and the user's word list open, and, for comparison, the same words through Hunspell alone.
#include <benchmark/benchmark.h>

#include <hunspell.hxx>
#include <string>
#include <vector>

#include "platform/codepage/cp1252.h"
#include "platform/spelling/spellengine.h"
#include "support/silentui.h"
#include "support/tempdir.h"
#include "text/spelldict.h"

namespace {

// Both benchmarks look up the same word sequence and count the words found, with everything opened
// and filled before timing starts. The engine run needs a context first, then its two lexicons,
// and gives them back in the opposite order. The Hunspell run gets the same extra word, so both
// know the user's own entry.
constexpr int kWords = 10000;

// A letter's words with a few misspelt ones and a word of the user's own among them.
std::vector<std::string> Words() {
    // There are 50 entries, so 10,000 words are 200 rounds of the list, each with the same
    // misspellings. The byte E9 is an e with an acute accent in code page 1252.
    static const char* const kSource[] = {
        "Dear", "customer", "thank", "you", "for", "your", "order", "of", "the", "twelfth", "which", "we",
        "have", "sent", "today", "by", "courier", "brwon", "boxes", "arrive", "within", "three", "working",
        "days", "speling", "Please", "check", "invoice", "and", "contact", "our", "office", "Quillonx",
        "if", "anything", "is", "missing", "recieve", "payment", "terms", "are", "thirty", "net", "caf\xE9",
        "Yours", "sincerely", "accounts", "department", "Halvorne", "forms"};
    std::vector<std::string> words;
    words.reserve(kWords);
    for (int i = 0; i < kWords; ++i) words.push_back(kSource[i % std::size(kSource)]);
    return words;
}

void BM_SpellVerify10k(benchmark::State& state) {
    SilentUi silent;
    // Declared after the silent interface, so it is destroyed first, while the object it refers to
    // still exists.
    ui::ScopedServices scoped(silent);
    TempDir dir;
    SPELLDICT dict(dir.Path());
    if (!dict.OpenContext(true)) {
        state.SkipWithError("no speller context");
        return;
    }
    const uint32_t main = dict.OpenLexicon(dir.File("171.lex"), false, true);
    const uint32_t user = dict.CreateLexicon(dir.File("fusrdict.lex"));
    dict.AddWord(user, "Quillonx");
    // A handle of zero means the lexicon is not there. The context is already open at this point,
    // so it is closed before leaving.
    if (!main || !user) {
        dict.CloseContext();
        state.SkipWithError("no lexicons");
        return;
    }
    const std::vector<std::string> words = Words();
    for (auto _ : state) {
        int known = 0;
        for (const std::string& w : words) known += dict.VerifyWord(w) ? 1 : 0;
        benchmark::DoNotOptimize(known);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
    dict.CloseLexicon(user);
    dict.CloseLexicon(main);
    dict.CloseContext();
}
BENCHMARK(BM_SpellVerify10k)->Unit(benchmark::kMillisecond);

void BM_SpellVerify10kHunspell(benchmark::State& state) {
    const spelling::SystemLexicons system = spelling::GetSystemLexicons();
    // The affix file and the word file share one base name and differ only in their endings.
    Hunspell hunspell((system.dictionary + ".aff").c_str(), (system.dictionary + ".dic").c_str());
    hunspell.add("Quillonx");
    std::vector<std::string> words;
    // Words are converted to UTF-8 ahead of the loop, so the conversion is not part of the
    // measured time.
    for (const std::string& w : Words()) words.push_back(cp1252::ToUtf8(w));
    for (auto _ : state) {
        int known = 0;
        for (const std::string& w : words) known += hunspell.spell(w) ? 1 : 0;
        benchmark::DoNotOptimize(known);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_SpellVerify10kHunspell)->Unit(benchmark::kMillisecond);

}  // namespace
