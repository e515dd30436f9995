/*
 * Answers spelling, thesaurus and word list requests against numbered contexts and reports each
 * outcome as a code. A context holds at most one Hunspell and one MyThes object, plus word lists
 * whose words are also fed to Hunspell, so that checks and suggestions know them. Opening a
 * lexicon loads its data first and then registers it under an id, which later calls pass back.
 * Each public function holds g_lock from start to end, and the helpers in the unnamed namespace
 * rely on that. Words arrive and leave as Windows-1252 but are UTF-8 inside.
 */
#include "platform/spelling/spellengine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <hunspell.hxx>
#include <mythes.hxx>

#include "platform/codepage/cp1252.h"
#include "platform/spelling/wordlist.h"

namespace spelling {
namespace {

// Dictionary, thesaurus and word lists count together: with 16 open in a context, the next open or
// create fails before its path is looked at.
constexpr size_t kMaxLexicons = 16;

enum class Kind { Dictionary, Thesaurus, Words };

// For a dictionary or thesaurus this is just the entry behind the id: words stays empty and the
// loaded object lives in the Context.
struct Lexicon {
    Kind kind;
    bool writable;
    WordList words;
};

// system is a copy taken when the context opens, so changing the global paths later leaves open
// contexts alone. hunspell and thesaurus are null until their lexicon is opened and again after it
// is closed.
struct Context {
    SystemLexicons system;
    std::unique_ptr<Hunspell> hunspell;
    std::unique_ptr<MyThes> thesaurus;
    std::map<uint16_t, Lexicon> lexicons;
    uint16_t nextId = 1;
    // How many open word lists hold each word (UTF-8): Hunspell knows a word while one does.
    std::unordered_map<std::string, int> added;
};

// Guards the three globals below and the contexts' contents. It is not recursive, so a public
// function must not call another one while holding it.
std::mutex g_lock;
SystemLexicons g_system;
std::map<uint32_t, std::unique_ptr<Context>> g_contexts;
uint32_t g_nextContext = 1;

// The pointer is good only while g_lock is held, since CloseContext destroys the object.
Context* Find(uint32_t context) {
    auto it = g_contexts.find(context);
    return it == g_contexts.end() ? nullptr : it->second.get();
}

// The result points into the caller's string. "dir/171.lex" gives "171.lex"; a path without a
// slash is returned whole.
std::string_view BaseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// 0 when the file can be read, else Missing or Unreadable.
uint32_t Readable(const std::string& path) {
    // Existence is asked first so that an absent file and a forbidden one get different codes.
    if (access(path.c_str(), F_OK) != 0) return code::Missing;
    return access(path.c_str(), R_OK) == 0 ? code::Ok : code::Unreadable;
}

// The Windows-1252 form of a UTF-8 word; false when a character has none.
bool ToWindows(const std::string& utf8, std::string& out) {
    // Zero serves as the mark for a character without a Windows-1252 form, so a zero found in the
    // result means the word cannot be given out.
    out = cp1252::FromUtf8(utf8, '\0');
    return out.find('\0') == std::string::npos;
}

// The length limit applies to the converted bytes, not to the longer UTF-8 form. out is
// overwritten even when the answer is false.
bool Deliverable(const std::string& utf8, std::string& out) {
    return ToWindows(utf8, out) && !out.empty() && out.size() <= kMaxWordBytes;
}

uint32_t CheckWord(std::string_view word) {
    if (word.empty() || word.size() > kMaxWordBytes) return code::BadWord;
    // The explicit length 3 keeps the zero in the set, which would otherwise end at it. A line
    // break inside a word would become two words in the list file.
    if (word.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return code::BadWord;
    return code::Ok;
}

// Zero-ended words one after the other and an empty word, as many as fit.
void Pack(const std::vector<std::string>& words, size_t count, std::span<char> buffer) {
    if (buffer.empty()) return;
    size_t at = 0;
    for (size_t i = 0; i < words.size() && i < count; ++i) {
        const std::string& w = words[i];
        // With 10 bytes, "cat" needs 5 and moves at to 4; "horse" then needs 7 of the 6 left, so
        // packing stops there, even if a later word were shorter. The reserved byte keeps the
        // final write in range.
        if (buffer.size() - at < w.size() + 2) break;  // the word, its zero and the final zero
        std::copy(w.begin(), w.end(), buffer.begin() + static_cast<ptrdiff_t>(at));
        at += w.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
}

void Learn(Context& ctx, const std::string& utf8) {
    // The count rises even without a dictionary, so that OpenDictionary can add the words later.
    // Hunspell is told only when the first holder appears.
    if (ctx.added[utf8]++ == 0 && ctx.hunspell) ctx.hunspell->add(utf8);
}

void Forget(Context& ctx, const std::string& utf8) {
    auto it = ctx.added.find(utf8);
    if (it == ctx.added.end()) return;
    // If two lists hold a word, closing one takes the count from 2 to 1 and the word stays known;
    // closing the other removes it. utf8 must not refer to the key in added, which is erased
    // before Hunspell gets the word.
    if (--it->second == 0) {
        ctx.added.erase(it);
        if (ctx.hunspell) ctx.hunspell->remove(utf8);
    }
}

uint32_t OpenDictionary(Context& ctx) {
    if (ctx.hunspell) return code::TooManyLexicons;
    const std::string aff = ctx.system.dictionary + ".aff", dic = ctx.system.dictionary + ".dic";
    // The files are tested beforehand because the constructor returns no code that could tell a
    // missing file from an unreadable one.
    if (const uint32_t rc = Readable(aff)) return rc;
    if (const uint32_t rc = Readable(dic)) return rc;
    ctx.hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    // Word lists may have been opened before the dictionary. Each word is added once, however many
    // lists hold it.
    for (const auto& [word, holders] : ctx.added) ctx.hunspell->add(word);
    return code::Ok;
}

uint32_t OpenThesaurus(Context& ctx) {
    if (ctx.thesaurus) return code::TooManyLexicons;
    const std::string idx = ctx.system.thesaurus + ".idx", dat = ctx.system.thesaurus + ".dat";
    if (const uint32_t rc = Readable(idx)) return rc;
    if (const uint32_t rc = Readable(dat)) return rc;
    auto thesaurus = std::make_unique<MyThes>(idx.c_str(), dat.c_str());
    // Keys are passed and synonyms are read as UTF-8, so data in another encoding is refused. The
    // object stays local until then, which leaves the context unchanged on failure.
    const char* encoding = thesaurus->get_th_encoding();
    if (!encoding || std::string_view(encoding) != "UTF-8") return code::Damaged;
    ctx.thesaurus = std::move(thesaurus);
    return code::Ok;
}

uint32_t Register(Context& ctx, Lexicon lexicon, uint16_t& id) {
    while (ctx.lexicons.count(ctx.nextId) || ctx.nextId == 0) ++ctx.nextId;
    // Id 0 is what callers see on failure, so it is not handed out: after 65535 the counter wraps
    // to 0 and the loop above steps past it and past ids still open.
    id = ctx.nextId++;
    // The words must be learned before the lexicon is moved into the map, which leaves the local
    // list without them.
    if (lexicon.kind == Kind::Words)
        for (const std::string& w : lexicon.words.Words()) Learn(ctx, w);
    ctx.lexicons.emplace(id, std::move(lexicon));
    return code::Ok;
}

// A synonym as delivered: its bracketed notes taken off; empty for an antonym.
std::string Synonym(std::string_view entry) {
    if (entry.find("(antonym)") != std::string_view::npos) return {};
    std::string out;
    int depth = 0;
    for (char c : entry) {
        // Depth handles nested notes: "big (generic term)" becomes "big " and is then trimmed to
        // "big". A stray closing bracket is dropped, and an unclosed one hides the rest of the
        // entry.
        if (c == '(') ++depth;
        else if (c == ')') depth = std::max(0, depth - 1);
        else if (depth == 0) out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

SystemLexicons GetSystemLexicons() {
    std::lock_guard guard(g_lock);
    return g_system;
}

void SetSystemLexicons(const SystemLexicons& lexicons) {
    std::lock_guard guard(g_lock);
    g_system = lexicons;
}

uint32_t OpenContext(uint32_t version, uint32_t& context) {
    std::lock_guard guard(g_lock);
    context = 0;
    if (version != 1) return code::NoContext;
    while (g_contexts.count(g_nextContext) || g_nextContext == 0) ++g_nextContext;
    auto ctx = std::make_unique<Context>();
    ctx->system = g_system;
    context = g_nextContext++;
    g_contexts.emplace(context, std::move(ctx));
    return code::Ok;
}

uint32_t CloseContext(uint32_t context) {
    std::lock_guard guard(g_lock);
    // Erasing frees the context with its Hunspell, thesaurus and lists. Nothing needs saving, as
    // each word change has already been written to its file.
    return g_contexts.erase(context) ? code::Ok : code::BadContext;
}

uint32_t OpenLexicon(uint32_t context, std::string_view path, uint16_t mode, uint16_t& lexicon) {
    std::lock_guard guard(g_lock);
    lexicon = 0;
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    if (ctx->lexicons.size() >= kMaxLexicons) return code::TooManyLexicons;
    const std::string_view name = BaseName(path);
    // The file name alone selects the system lexicon; the directory and mode are ignored, and the
    // files come from the context's own paths.
    if (cp1252::EqualsNoCase(name, "171.lex")) {
        if (const uint32_t rc = OpenDictionary(*ctx)) return rc;
        return Register(*ctx, Lexicon{Kind::Dictionary, false, {}}, lexicon);
    }
    if (cp1252::EqualsNoCase(name, "151.lex")) {
        if (const uint32_t rc = OpenThesaurus(*ctx)) return rc;
        return Register(*ctx, Lexicon{Kind::Thesaurus, false, {}}, lexicon);
    }
    Lexicon words{Kind::Words, (mode & kReadOnly) == 0, {}};
    // The list is loaded into a local, so a failed load leaves the context as it was and lexicon
    // at 0.
    if (const uint32_t rc = words.words.Load(cp1252::ToUtf8(path))) return rc;
    return Register(*ctx, std::move(words), lexicon);
}

uint32_t CreateLexicon(uint32_t context, std::string_view path, uint16_t& lexicon) {
    std::lock_guard guard(g_lock);
    lexicon = 0;
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    if (ctx->lexicons.size() >= kMaxLexicons) return code::TooManyLexicons;
    const std::string_view name = BaseName(path);
    // A list created under a system name could not be opened again, because OpenLexicon would give
    // the system lexicon instead.
    if (cp1252::EqualsNoCase(name, "171.lex") || cp1252::EqualsNoCase(name, "151.lex")) return code::CreateFailed;
    Lexicon words{Kind::Words, true, {}};
    if (const uint32_t rc = words.words.Create(cp1252::ToUtf8(path))) return rc;
    return Register(*ctx, std::move(words), lexicon);
}

uint32_t CloseLexicon(uint32_t context, uint16_t lexicon) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    auto it = ctx->lexicons.find(lexicon);
    if (it == ctx->lexicons.end()) return code::BadLexicon;
    // Closing the dictionary leaves the counts in added alone, so a dictionary opened later learns
    // the lists' words again. A list must be forgotten before its entry is erased, since the words
    // live in that entry.
    switch (it->second.kind) {
    case Kind::Dictionary: ctx->hunspell.reset(); break;
    case Kind::Thesaurus: ctx->thesaurus.reset(); break;
    case Kind::Words:
        for (const std::string& w : it->second.words.Words()) Forget(*ctx, w);
        break;
    }
    ctx->lexicons.erase(it);
    return code::Ok;
}

uint32_t VerifyWord(uint32_t context, std::string_view word) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    if (word.empty()) return code::EmptyWord;
    if (word.size() > kMaxWordBytes) return code::WordTooLong;
    // The word itself is judged first, so an empty one gives EmptyWord even with no dictionary
    // open. Words of the user's lists are found through Hunspell and therefore need the dictionary
    // too.
    if (!ctx->hunspell) return code::NoMainLexicon;
    return ctx->hunspell->spell(cp1252::ToUtf8(word)) ? code::Ok : code::NotFound;
}

uint32_t Suggest(uint32_t context, std::string_view word, int16_t count, std::span<char> buffer) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    if (word.empty()) return code::EmptyWord;
    if (word.size() > kMaxWordBytes) return code::WordTooLong;
    if (!ctx->hunspell) return code::NoMainLexicon;
    if (count <= 0 || buffer.empty()) return code::NoSuggestions;
    std::vector<std::string> words;
    std::string windows;
    for (const std::string& s : ctx->hunspell->suggest(cp1252::ToUtf8(word)))
        if (Deliverable(s, windows)) words.push_back(windows);
    if (words.empty()) return code::NoSuggestions;
    // Undeliverable suggestions were dropped above, so they do not use up places in count. The
    // answer is Ok even if no word fits and the buffer holds just the empty word.
    Pack(words, static_cast<size_t>(count), buffer);
    return code::Ok;
}

uint32_t Alternatives(uint32_t context, std::string_view word, uint16_t& meanings, std::span<char> buffer) {
    std::lock_guard guard(g_lock);
    meanings = 0;
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    if (word.empty()) return code::EmptyWord;
    if (word.size() > kMaxWordBytes) return code::WordTooLong;
    if (!ctx->thesaurus) return code::NoMainLexicon;
    const std::string key = cp1252::ToUtf8(cp1252::Lower(word));
    mentry* entries = nullptr;
    const int found = ctx->thesaurus->Lookup(key.c_str(), static_cast<int>(key.size()), &entries);
    std::vector<std::string> words;
    // Starting with the key itself keeps the word from being offered as its own synonym.
    std::unordered_set<std::string> seen{key};
    std::string windows;
    for (int m = 0; m < found; ++m)
        for (int s = 0; s < entries[m].count; ++s) {
            std::string synonym = Synonym(entries[m].psyns[s] ? entries[m].psyns[s] : "");
            if (!synonym.empty() && seen.insert(synonym).second && Deliverable(synonym, windows))
                words.push_back(windows);
        }
    // MyThes owns the entries and must free them; the synonyms were copied out before this.
    if (entries) ctx->thesaurus->CleanUpAfterLookup(&entries, found);
    // Counts the meanings found, including those that yielded no deliverable synonym, and is set
    // even when the answer is NoAlternatives.
    meanings = static_cast<uint16_t>(std::max(found, 0));
    if (words.empty() || buffer.empty()) return code::NoAlternatives;
    Pack(words, words.size(), buffer);
    return code::Ok;
}

uint32_t AddWord(uint32_t context, uint16_t lexicon, std::string_view word, uint32_t) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    auto it = ctx->lexicons.find(lexicon);
    if (it == ctx->lexicons.end()) return code::BadLexicon;
    if (it->second.kind != Kind::Words || !it->second.writable) return code::ReadOnly;
    if (const uint32_t rc = CheckWord(word)) return rc;
    const std::string utf8 = cp1252::ToUtf8(word);
    // Learning a word twice for one list would leave a count behind after the single Forget on
    // closing, and Hunspell would go on knowing it.
    if (it->second.words.Contains(utf8)) return code::Ok;
    // The file comes first: if writing fails, neither the list nor Hunspell has changed.
    if (const uint32_t rc = it->second.words.Add(utf8)) return rc;
    Learn(*ctx, utf8);
    return code::Ok;
}

uint32_t DeleteWord(uint32_t context, uint16_t lexicon, std::string_view word) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    auto it = ctx->lexicons.find(lexicon);
    if (it == ctx->lexicons.end()) return code::BadLexicon;
    if (it->second.kind != Kind::Words || !it->second.writable) return code::ReadOnly;
    const std::string utf8 = cp1252::ToUtf8(word);
    // An absent word returns NotFound here, so Forget runs only for a word this list really held.
    // Length is not checked, which lets overlong words loaded from a file be deleted.
    if (const uint32_t rc = it->second.words.Remove(utf8)) return rc;
    Forget(*ctx, utf8);
    return code::Ok;
}

// No position is kept: repeated calls give the same word until it is deleted. Words that are
// undeliverable or too long for the buffer are passed over; with 4 bytes "word" is skipped and
// "cat" fits with its zero. EndOfLexicon can thus come from a list that still has words.
uint32_t FetchWord(uint32_t context, uint16_t lexicon, std::span<char> buffer) {
    std::lock_guard guard(g_lock);
    Context* ctx = Find(context);
    if (!ctx) return code::BadContext;
    auto it = ctx->lexicons.find(lexicon);
    if (it == ctx->lexicons.end()) return code::BadLexicon;
    if (it->second.kind != Kind::Words) return code::BadLexicon;
    std::string windows;
    for (const std::string& w : it->second.words.Words())
        if (Deliverable(w, windows) && windows.size() < buffer.size()) {
            std::copy(windows.begin(), windows.end(), buffer.begin());
            buffer[windows.size()] = '\0';
            return code::Ok;
        }
    return code::EndOfLexicon;
}

}  // namespace spelling
