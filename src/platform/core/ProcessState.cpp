/*
 * Keeps a sorted list of reset functions and runs them in order. Modules register first, and
 * ResetAll then walks the list without sorting.
 */
#include "platform/core/ProcessState.h"

#include <algorithm>
#include <tuple>

namespace tf {

namespace {

struct Entry {
  ProcessState::Rank rank;
  std::string name;
  ProcessState::ResetFn reset;
};

// A function-local list: registrars in other files may run before this file's globals.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool ProcessState::Register(Rank rank, std::string_view name, ResetFn reset) {
  std::vector<Entry>& list = Entries();
  for (const Entry& e : list) {
    // Names are unique across all ranks, not just within one.
    if (e.name == name) return false;
  }
  Entry entry{rank, std::string(name), reset};
  // Inserting in rank and name order makes registration order irrelevant: Engine "b", Device "z",
  // Engine "a" run as z, a, b.
  auto at = std::upper_bound(list.begin(), list.end(), entry, [](const Entry& a, const Entry& b) {
    return std::tie(a.rank, a.name) < std::tie(b.rank, b.name);
  });
  list.insert(at, std::move(entry));
  return true;
}

void ProcessState::ResetAll(Scope scope) {
  for (const Entry& e : Entries()) {
    if (scope == Scope::Engine && e.rank == Rank::Device) continue;
    e.reset();
  }
}

std::vector<std::string> ProcessState::Names() {
  std::vector<std::string> out;
  for (const Entry& e : Entries()) out.push_back(e.name);
  return out;
}

}  // namespace tf
