#pragma once
// The program's regular-expression object: one pattern over one page or reply, every match collected, groups
// read back by 1-based match and group number. Texts in and out are GBK; matching works on characters, so
// "{2,5}" counts Chinese characters, not bytes. Default options: case ignored, multiline, global.
// A pattern the engine rejects, or a subject it gives up on, makes Match return false with a count of 0.
#include <memory>
#include <string>

class RegexMatcher {
 public:
  RegexMatcher();   // initialises COM for the creating thread, as every run's first object does
  ~RegexMatcher();  // releases everything and balances that initialisation
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;

  std::unique_ptr<RegexMatcher> Clone() const;
  bool Match(const std::string& pattern, const std::string& subject, bool caseSensitive = false, bool multiline = true,
             bool global = true, bool quotePlaceholder = false);
  std::string GetPattern() const;
  std::string Replace(const std::string& replacement) const;
  int MatchCount() const;
  // `position`, when given, receives the 0-based byte offset of the text in the subject, or -1 when there is
  // no such match or group or the group took no part in the match.
  std::string MatchText(int match, int* position = nullptr) const;
  std::string SubMatchText(int match, int group, int* position = nullptr) const;
  int SubMatchCount() const;

 private:
  struct State;
  std::string Piece(int match, int group, int* position) const;  // group 0 is the whole match

  // Shared by clones: pattern, subject and matches of the last Match; empty before the first.
  std::shared_ptr<const State> state_;
};
