#include "regex/regex_matcher.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "regex/code_point_regex.h"
#include "regex/text_code_points.h"
#include "regex/scratch_block.h"
#include "web/charset.h"
#include "web/gbk_text.h"

// What one Match leaves behind. The engine and the code points are gone by then: every match is kept as byte
// offsets into the copy of the GBK subject, so texts are cut from the subject itself and never re-encoded.
struct RegexMatcher::State {
  std::string pattern;  // as the engine got it, the quote placeholder replaced
  ScratchBlock subjectCopy;
  size_t subjectSize = 0;
  bool matched = false;  // a match collection was obtained
  int groupCount = 0;
  int matchCount = 0;
  // Per match, begin and end of the whole match and then of each group; -1 for a group that took no part.
  ScratchVector<int32_t> spans;

  const char* subject() const { return subjectCopy.data(); }

  std::string Text(const int32_t* span) const {
    if (span[0] < 0) return std::string();
    return std::string(subject() + span[0], static_cast<size_t>(span[1] - span[0]));
  }

  const int32_t* Span(int match, int group) const {
    return &spans[(static_cast<size_t>(match) * static_cast<size_t>(groupCount + 1) + static_cast<size_t>(group)) * 2];
  }
};

RegexMatcher::RegexMatcher() { ComInitForThread(); }

RegexMatcher::~RegexMatcher() { ComUninitForThread(); }

std::unique_ptr<RegexMatcher> RegexMatcher::Clone() const {
  // A clone is a full object of its own: it initialises COM like any other, so its destructor stays balanced.
  auto copy = std::make_unique<RegexMatcher>();
  copy->state_ = state_;
  return copy;
}

bool RegexMatcher::Match(const std::string& pattern, const std::string& subject, bool caseSensitive, bool multiline,
                         bool global, bool quotePlaceholder) {
  state_.reset();
  try {
    auto state = std::make_shared<State>();
    state->pattern = quotePlaceholder ? ReplaceAllText(pattern, kQuotePlaceholder, "\"") : pattern;
    state->subjectCopy = ScratchBlock(subject.size());
    state->subjectSize = subject.size();
    std::memcpy(state->subjectCopy.data(), subject.data(), subject.size());
    state_ = state;  // pattern and subject are kept whatever becomes of the matching
    // Offsets are ints in the interface; a longer subject is one the engine gives up on.
    if (subject.size() > static_cast<size_t>(INT_MAX)) return false;
    AstralUnits astral;  // one character beyond U+FFFF, one unit, in pattern and subject alike
    const CodePointRegex engine(TextCodePoints(state->pattern, astral).str(), !caseSensitive);
    if (!engine.Valid()) return false;
    const TextCodePoints text(state->subject(), state->subjectSize, astral);
    ScratchVector<int32_t> spans;
    if (engine.FindAll(text.begin(), text.end(), multiline, global, spans) != CodePointRegex::Outcome::kDone) {
      return false;
    }
    for (int32_t& offset : spans) {
      if (offset >= 0) offset = static_cast<int32_t>(text.ByteOffset(static_cast<size_t>(offset)));
    }
    state->groupCount = engine.GroupCount();
    state->matchCount = static_cast<int>(spans.size() / (static_cast<size_t>(state->groupCount + 1) * 2));
    state->spans = std::move(spans);
    state->matched = true;
    return true;
  } catch (const std::bad_alloc&) {
    return false;  // memory ran out (a subject too large for it): no match collection
  }
}

std::string RegexMatcher::GetPattern() const { return state_ ? state_->pattern : std::string(); }

std::string RegexMatcher::Replace(const std::string& replacement) const {
  if (!state_ || !state_->matched) return std::string();
  const State& s = *state_;
  const char* subject = s.subject();
  std::string out;
  size_t copied = 0;
  for (int i = 0; i < s.matchCount; ++i) {
    const int32_t* whole = s.Span(i, 0);
    const auto begin = static_cast<size_t>(whole[0]), end = static_cast<size_t>(whole[1]);
    out.append(subject + copied, begin - copied);
    // "$" is below every trail byte, so it is always a character of its own in GBK.
    for (size_t k = 0; k < replacement.size(); ++k) {
      const char c = replacement[k];
      const char next = k + 1 < replacement.size() ? replacement[k + 1] : '\0';
      if (c != '$' || next == '\0') {
        out += c;
      } else if (next == '$') {
        out += '$';
        ++k;
      } else if (next == '&') {
        out.append(subject + begin, end - begin);
        ++k;
      } else if (next == '`') {
        out.append(subject, begin);
        ++k;
      } else if (next == '\'') {
        out.append(subject + end, s.subjectSize - end);
        ++k;
      } else if (next >= '0' && next <= '9') {
        // "$nn" names group nn when there is one, else "$n" group n; otherwise the text stays as it is.
        const char after = k + 2 < replacement.size() ? replacement[k + 2] : '\0';
        const int one = next - '0';
        const int two = (after >= '0' && after <= '9') ? one * 10 + (after - '0') : 0;
        if (two >= 1 && two <= s.groupCount) {
          out += s.Text(s.Span(i, two));
          k += 2;
        } else if (one >= 1 && one <= s.groupCount) {
          out += s.Text(s.Span(i, one));
          k += 1;
        } else {
          out += '$';
        }
      } else {
        out += '$';
      }
    }
    copied = end;
  }
  out.append(subject + copied, s.subjectSize - copied);
  return out;
}

int RegexMatcher::MatchCount() const { return state_ && state_->matched ? state_->matchCount : 0; }

std::string RegexMatcher::MatchText(int match, int* position) const { return Piece(match, 0, position); }

std::string RegexMatcher::SubMatchText(int match, int group, int* position) const {
  if (group < 1) {
    if (position) *position = -1;
    return std::string();
  }
  return Piece(match, group, position);
}

std::string RegexMatcher::Piece(int match, int group, int* position) const {
  if (position) *position = -1;
  if (!state_ || !state_->matched || match < 1 || match > state_->matchCount || group < 0 ||
      group > state_->groupCount) {
    return std::string();
  }
  const int32_t* span = state_->Span(match - 1, group);
  if (position && span[0] >= 0) *position = span[0];
  return state_->Text(span);
}

int RegexMatcher::SubMatchCount() const {
  return state_ && state_->matched && state_->matchCount > 0 ? state_->groupCount : 0;
}
