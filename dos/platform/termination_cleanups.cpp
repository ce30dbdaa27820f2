#include "dos/platform/termination_cleanups.h"

#include <atomic>

namespace dos::termination_cleanups {
namespace {

constexpr int kMaxCleanups = 8;

struct Slot {
  std::atomic<TerminationCleanup> cleanup{nullptr};
  std::atomic<bool> unfinished{false};
};
static_assert(std::atomic<TerminationCleanup>::is_always_lock_free);

Slot g_slots[kMaxCleanups];
std::atomic<bool> g_cleaned_up{false};

}  // namespace

bool add(TerminationCleanup cleanup, CleanupKind kind) {
  for (Slot& slot : g_slots) {
    if (slot.cleanup.load() != nullptr) continue;
    // The kind is set before the slot is taken, so the handler never sees a
    // clean-up with the kind of the one before it.
    slot.unfinished.store(kind == CleanupKind::kUnfinishedWork);
    TerminationCleanup empty = nullptr;
    if (slot.cleanup.compare_exchange_strong(empty, cleanup)) return true;
  }
  return false;
}

void remove(TerminationCleanup cleanup) {
  for (Slot& slot : g_slots) {
    TerminationCleanup expected = cleanup;
    if (slot.cleanup.compare_exchange_strong(expected, nullptr)) return;
  }
}

bool unfinished_work() {
  for (const Slot& slot : g_slots)
    if (slot.cleanup.load() != nullptr && slot.unfinished.load()) return true;
  return false;
}

void run_once() {
  if (g_cleaned_up.exchange(true)) return;
  for (int i = kMaxCleanups - 1; i >= 0; --i) {
    TerminationCleanup cleanup = g_slots[i].cleanup.load();
    if (cleanup != nullptr) cleanup();
  }
}

}  // namespace dos::termination_cleanups
