#include "regex/code_point_regex.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "regex/ecma_pattern.h"

char16_t FoldCaseBeyondAscii(char16_t c) {
  if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs its letters upper then lower, starting on an even code point in some runs and
    // on an odd one in others.
    if ((c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? c : c + 32;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x2160 && c <= 0x216F) return c + 16;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
  return c;
}

namespace {

enum ClassBit : uint32_t {
  kSpace = 1u << 0,
  kDigit = 1u << 1,
  kWord = 1u << 2,
  kAlpha = 1u << 3,
  kUpper = 1u << 4,
  kLower = 1u << 5,
  kPunct = 1u << 6,
  kCntrl = 1u << 7,
  kXDigit = 1u << 8,
  kBlank = 1u << 9,
  kVertical = 1u << 10,
  kUnicode = 1u << 11,
  kPrint = 1u << 12,
  kGraph = 1u << 13,
};

bool IsLineTerminator(char16_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

// ECMAScript's WhiteSpace (with the space separators of Unicode) and LineTerminator.
bool IsEcmaSpace(char16_t c) {
  return c == 0x09 || c == 0x0B || c == 0x0C || c == 0x20 || c == 0xA0 || c == 0xFEFF || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 || IsLineTerminator(c);
}

struct Scan;

// The traits the engine reads characters through. Everything here is independent of the C library's
// locale, so the native and the Windows build match alike.
struct CodePointTraits {
  typedef char16_t char_type;
  typedef std::size_t size_type;
  typedef std::u16string string_type;
  struct locale_type {};
  typedef uint32_t char_class_type;

  static size_type length(const char_type* p) { return std::char_traits<char16_t>::length(p); }
  char_type translate(char_type c) const { return c; }
  char_type translate_nocase(char_type c) const { return FoldCase(c); }
  string_type transform(const char_type* p1, const char_type* p2) const { return string_type(p1, p2); }
  string_type transform_primary(const char_type* p1, const char_type* p2) const {
    string_type folded(p1, p2);
    for (char16_t& c : folded) c = FoldCase(c);
    return folded;
  }

  char_class_type lookup_classname(const char_type* p1, const char_type* p2) const {
    // Indexes of boost's default class names: alnum alpha blank cntrl d digit graph h l lower print punct s
    // space u unicode upper v w word xdigit.
    static const char_class_type kMasks[] = {
        0,      kAlpha | kDigit, kAlpha, kBlank, kCntrl, kDigit,   kDigit, kGraph,    kBlank, kLower, kLower,
        kPrint, kPunct,          kSpace, kSpace, kUpper, kUnicode, kUpper, kVertical, kWord,  kWord,  kXDigit,
    };
    int id = boost::BOOST_REGEX_DETAIL_NS::get_default_class_id(p1, p2);
    if (id < 0) {
      string_type lower(p1, p2);
      for (char16_t& c : lower) c = FoldCase(c);
      id = boost::BOOST_REGEX_DETAIL_NS::get_default_class_id(lower.data(), lower.data() + lower.size());
    }
    return kMasks[id + 1];
  }

  string_type lookup_collatename(const char_type* p1, const char_type* p2) const {
    std::string name;
    for (const char_type* p = p1; p != p2; ++p) {
      if (*p >= 0x80) return p2 - p1 == 1 ? string_type(1, *p1) : string_type();
      name += static_cast<char>(*p);
    }
    name = boost::BOOST_REGEX_DETAIL_NS::lookup_default_collate_name(name);
    if (!name.empty()) return string_type(name.begin(), name.end());
    return p2 - p1 == 1 ? string_type(1, *p1) : string_type();
  }

  // Tested bit by bit, the common classes first: "\d" and "\w" come here for every character they meet.
  bool isctype(char_type c, char_class_type mask) const {
    const bool upper = c >= u'A' && c <= u'Z';
    const bool lower = c >= u'a' && c <= u'z';
    const bool digit = c >= u'0' && c <= u'9';
    if ((mask & kDigit) && digit) return true;
    if ((mask & kWord) && (upper || lower || digit || c == u'_')) return true;
    if ((mask & kSpace) && IsEcmaSpace(c)) return true;
    if ((mask & kAlpha) && (upper || lower)) return true;
    if ((mask & kUpper) && upper) return true;
    if ((mask & kLower) && lower) return true;
    if ((mask & kXDigit) && (digit || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return true;
    if ((mask & kUnicode) && c > 0xFF) return true;
    if ((mask & kVertical) && (IsLineTerminator(c) || c == 0x0B || c == 0x0C || c == 0x85)) return true;
    if ((mask & kBlank) && IsEcmaSpace(c) && !IsLineTerminator(c) && c != 0x0B && c != 0x0C) return true;
    const bool cntrl = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if ((mask & kCntrl) && cntrl) return true;
    if ((mask & kPrint) && !cntrl) return true;
    if ((mask & kGraph) && !cntrl && !IsEcmaSpace(c)) return true;
    return (mask & kPunct) && c < 0x80 && !cntrl && c != u' ' && !upper && !lower && !digit;
  }

  int value(char_type c, int radix) const {
    int v = -1;
    if (c >= u'0' && c <= u'9') v = static_cast<int>(c - u'0');
    if (c >= u'a' && c <= u'z') v = static_cast<int>(c - u'a' + 10);
    if (c >= u'A' && c <= u'Z') v = static_cast<int>(c - u'A' + 10);
    return v < radix ? v : -1;
  }

  locale_type imbue(locale_type l) { return l; }
  locale_type getloc() const { return locale_type(); }

  // The scan in progress over this engine, read by the matcher hooks below; an engine serves one scan at a
  // time.
  mutable Scan* scan = nullptr;
};

typedef boost::basic_regex<char16_t, CodePointTraits> Engine;
typedef boost::match_results<const char16_t*> EngineMatch;

// Work allowed for one scan, in the engine's unit (states visited; a backtracking step is one): a fixed part
// that lets small texts run any pattern a person would write, and a part per character far above what the
// program's patterns need (under half a state per character on the benchmark pages). Work counted in states
// misses the characters a single state runs over, so a line where every start fails after running to its
// end (quadratic in the line's length) is also stopped by the clock.
constexpr std::ptrdiff_t kWorkBase = 10000000;
constexpr std::ptrdiff_t kWorkPerCharacter = 16;
constexpr std::chrono::seconds kTimeLimit(3);
// Reading the clock costs about as much as a short attempt: it is read after every 64 attempts, or sooner
// once the attempts since the last reading have visited many states.
constexpr unsigned kStartsPerClockCheck = 64;
constexpr std::ptrdiff_t kWorkPerClockCheck = 100000;

// The first character at or after p (below end) that equals `target` once `fold` is or-ed into it, or end.
// Blocks of sixteen are tested whole first: the compiler turns that into a few vector instructions.
const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t target, char16_t fold) {
  while (end - p >= 16) {
    uint16_t hit = 0;
    for (int j = 0; j < 16; ++j) hit |= static_cast<uint16_t>((p[j] | fold) == target);
    if (hit) break;
    p += 16;
  }
  while (p < end && (*p | fold) != target) ++p;
  return p;
}

// One scan of a text: where matches may start, and what it may still spend.
struct Scan {
  const std::u16string& prefix;  // folded when case is ignored; empty when there is none
  bool ignoreCase;
  std::ptrdiff_t remainingWork;
  std::chrono::steady_clock::time_point deadline;
  unsigned starts = 0;
  std::ptrdiff_t workAtLastCheck = 0;  // in the current search's count

  // `work` is the states the current search has visited so far.
  bool PastDeadline(std::ptrdiff_t work) {
    if (++starts % kStartsPerClockCheck != 0 && work - workAtLastCheck < kWorkPerClockCheck) return false;
    workAtLastCheck = work;
    return std::chrono::steady_clock::now() > deadline;
  }

  // Start of the next occurrence of the prefix in [p, end), or nullptr.
  const char16_t* FindPrefix(const char16_t* p, const char16_t* end) const {
    if (static_cast<size_t>(end - p) < prefix.size()) return nullptr;
    const char16_t* last = end - prefix.size();
    const char16_t first = prefix[0];
    if (ignoreCase && first >= 0x80) {
      for (; p <= last; ++p) {
        if (FoldCase(*p) == first && RestMatches(p)) return p;
      }
      return nullptr;
    }
    // An ASCII letter and its capital differ in bit 0x20 alone, and no other character folds onto them.
    const char16_t fold = (ignoreCase && first >= u'a' && first <= u'z') ? 0x20 : 0;
    for (;; ++p) {
      p = FindUnit(p, last + 1, first, fold);
      if (p > last) return nullptr;
      if (RestMatches(p)) return p;
    }
  }

  bool RestMatches(const char16_t* p) const {
    for (size_t k = 1; k < prefix.size(); ++k) {
      if ((ignoreCase ? FoldCase(p[k]) : p[k]) != prefix[k]) return false;
    }
    return true;
  }
};

}  // namespace

// Hooks into the engine, for its matcher over this traits class only:
// - only the line feed ends a line, for "." and for "^" and "$";
// - boost sizes its give-up limit per search as the length times the pattern's size squared (minutes of
//   backtracking on a 10 MB line); instead one budget covers the whole scan, each search gets what is left
//   and is charged with what it used;
// - matches are only tried where the pattern's prefix occurs, found by a plain search, instead of at every
//   character the first state might accept (every Chinese character, as boost's start map only covers
//   characters below 256), and the clock is read now and then.
namespace boost {
namespace BOOST_REGEX_DETAIL_NS {

template <>
inline bool is_separator<char16_t>(char16_t c) {
  return c == u'\n';
}

typedef perl_matcher<const char16_t*, std::allocator<sub_match<const char16_t*>>, CodePointTraits> CodePointMatcher;

template <>
void CodePointMatcher::estimate_max_state_count(std::random_access_iterator_tag*) {
  max_state_count = BOOST_REGEX_MAX_STATE_COUNT;
  if (traits_inst.scan) max_state_count = std::max<std::ptrdiff_t>(traits_inst.scan->remainingWork, 0);
}

template <>
bool CodePointMatcher::find() {
  Scan* scan = traits_inst.scan;
  if (scan) {
    max_state_count = std::max<std::ptrdiff_t>(scan->remainingWork, 0);
    scan->workAtLastCheck = 0;  // find_imp counts afresh
  }
  const bool found = find_imp();
  if (scan) scan->remainingWork -= state_count;
  return found;
}

// A run of "." ends at the next line feed: found by a search instead of one state call per character. The
// rest is boost's own match_dot_repeat_slow (match_not_dot_null, the only other thing it checks, is never
// passed).
template <>
bool CodePointMatcher::match_dot_repeat_slow() {
  const re_repeat* rep = static_cast<const re_repeat*>(pstate);
  const re_dot* dot = static_cast<const re_dot*>(rep->next.p);
  const bool greedy = rep->greedy && (!(m_match_flags & regex_constants::match_any) || m_independent);
  const std::size_t wanted = std::min(static_cast<std::size_t>(last - position), greedy ? rep->max : rep->min);
  const char16_t* runEnd =
      (match_any_mask & dot->mask) ? position + wanted : FindUnit(position, position + wanted, u'\n', 0);
  const std::size_t count = static_cast<std::size_t>(runEnd - position);
  position = runEnd;
  if (count < rep->min) return false;
  if (greedy) {
    if (rep->leading && count < rep->max) restart = position;
    if (count - rep->min) push_single_repeat(count, rep, position, saved_state_greedy_single_repeat);
    pstate = rep->alt.p;
    return true;
  }
  if (count < rep->max) push_single_repeat(count, rep, position, saved_state_rep_slow_dot);
  pstate = rep->alt.p;
  return (position == last) ? (rep->can_be_null & mask_skip) : can_start(*position, rep->_map, mask_skip);
}

template <>
bool CodePointMatcher::find_restart_any() {
  Scan* scan = traits_inst.scan;
  if (scan && !scan->prefix.empty()) {
    for (;;) {
      const char16_t* at = scan->FindPrefix(position, last);
      if (at == nullptr) return false;
      position = at;
      if (match_prefix()) return true;
      position = at + 1;
      if (scan->PastDeadline(state_count)) raise_error(traits_inst, regex_constants::error_complexity);
    }
  }
  // Boost's own loop, with the clock.
  const unsigned char* map = re.get_map();
  for (;;) {
    while (position != last && !can_start(*position, map, static_cast<unsigned char>(mask_any))) ++position;
    if (position == last) return re.can_be_null() && match_prefix();
    if (match_prefix()) return true;
    if (position == last) return false;
    ++position;
    if (scan && scan->PastDeadline(state_count)) raise_error(traits_inst, regex_constants::error_complexity);
  }
}

}  // namespace BOOST_REGEX_DETAIL_NS
}  // namespace boost

struct CodePointRegex::Impl {
  Engine engine;
  bool valid = false;
  bool ignoreCase = false;
  std::u16string prefix;  // folded when case is ignored
};

CodePointRegex::CodePointRegex(const std::u16string& ecmaPattern, bool ignoreCase) : impl_(new Impl) {
  impl_->ignoreCase = ignoreCase;
  const EnginePattern pattern = TranslateEcmaPattern(ecmaPattern);
  if (!pattern.valid) return;
  try {
    boost::regex_constants::syntax_option_type flags =
        boost::regex_constants::ECMAScript | boost::regex_constants::no_except;
    if (ignoreCase) flags |= boost::regex_constants::icase;
    impl_->engine.assign(pattern.source, flags);
    impl_->valid = impl_->engine.status() == 0;
  } catch (...) {
    impl_->valid = false;  // out of memory while compiling: treated as a pattern the engine rejects
  }
  impl_->prefix = pattern.prefix;
  if (ignoreCase) {
    for (char16_t& c : impl_->prefix) c = FoldCase(c);
  }
}

CodePointRegex::~CodePointRegex() = default;

bool CodePointRegex::Valid() const { return impl_->valid; }

int CodePointRegex::GroupCount() const { return impl_->valid ? static_cast<int>(impl_->engine.mark_count()) : 0; }

CodePointRegex::Outcome CodePointRegex::FindAll(const char16_t* begin, const char16_t* end, bool multiline, bool global,
                                                ScratchVector<int32_t>& spans) const {
  if (!impl_->valid) return Outcome::kDone;
  boost::match_flag_type flags = boost::match_default | boost::match_not_dot_newline;
  if (!multiline) flags |= boost::match_single_line;
  const std::ptrdiff_t characters = std::min<std::ptrdiff_t>(end - begin, PTRDIFF_MAX / 1024);
  Scan scan{impl_->prefix, impl_->ignoreCase, kWorkBase + characters * kWorkPerCharacter,
            std::chrono::steady_clock::now() + kTimeLimit};
  const CodePointTraits& traits = impl_->engine.get_traits();
  traits.scan = &scan;
  Outcome outcome = Outcome::kDone;
  try {
    // One matcher for the whole scan: each find goes on after the last match, one character further after
    // an empty one, as ECMAScript's global matching does.
    EngineMatch match;
    boost::BOOST_REGEX_DETAIL_NS::CodePointMatcher matcher(begin, end, match, impl_->engine, flags, begin);
    const size_t groups = impl_->engine.mark_count() + 1;
    while (matcher.find()) {
      for (size_t g = 0; g < groups; ++g) {
        const auto& group = match[static_cast<int>(g)];
        spans.push_back(group.matched ? static_cast<int32_t>(group.first - begin) : -1);
        spans.push_back(group.matched ? static_cast<int32_t>(group.second - begin) : -1);
      }
      if (!global) break;
    }
  } catch (...) {
    // The engine gave up (too much work, its backtracking stack full) or memory ran out.
    outcome = Outcome::kGaveUp;
  }
  traits.scan = nullptr;
  return outcome;
}
