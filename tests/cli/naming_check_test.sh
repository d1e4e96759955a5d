#!/usr/bin/env bash
# The naming check passes the house's names and the glossary's, and refuses each wrong one:
# a small class with one name of every kind, checked with the committed .clang-tidy.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
tidy=$(command -v clang-tidy || command -v clang-tidy-14) || { echo "clang-tidy is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/names.cpp" <<'CPP'
namespace tf {
class Motorcycle_Controller {  // fixed
 public:
  void StartMission();          // operation
  void Application_Quit();      // fixed
  bool ok() const;              // query
  void bad_operation();         // wrong: snake_case
  int speed = 0;                // public field
  int isFinshed = 0;            // fixed spelling, camelCase anyway
  int Reverse_Time = 0;         // fixed
  int publicTrailing_ = 0;      // wrong: public field with `_`
  static inline bool crash = false;

 private:
  void readInput();             // helper
  void ReadInput();             // wrong: private PascalCase
  void LoadLevel();             // fixed private sequence
  int error_ = 0;               // private field
  int error = 0;                // wrong: private field without `_`
  int Bad_ = 0;                 // wrong: private field not camelCase

 protected:
  int shared_ = 0;
  int shared = 0;               // wrong: protected field without `_`
  void Refresh();               // wrong: protected PascalCase
};
struct Pose {
  int frame = 0;
};
constexpr int kMaxCoord = 1;
constexpr int maxCoord = 1;     // wrong: constant without k
int CountOf(int W);
int count_of(int n);            // wrong: snake_case
}  // namespace tf
CPP

out=$("$tidy" --quiet --config-file="$root/.clang-tidy" --checks='-*,readability-identifier-naming' \
  --warnings-as-errors='' "$work/names.cpp" -- -std=c++20 2>/dev/null)
got=$(grep -o "invalid case style for [a-z ]* '[A-Za-z_]*'" <<<"$out" | sed "s/.*'\(.*\)'/\1/" | sort)
want=$(printf '%s\n' bad_operation publicTrailing_ ReadInput error Bad_ shared Refresh maxCoord count_of | sort)
if [ "$got" != "$want" ]; then
  echo "FAIL: names refused differ from the expected ones"
  diff <(echo "$want") <(echo "$got") | sed 's/^</  expected, not refused:/; s/^>/  refused, not expected:/'
  exit 1
fi
echo "PASS: the naming check refuses exactly the wrong names"
