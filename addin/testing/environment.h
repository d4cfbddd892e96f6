/*
 * Set saves a variable's former value before overwriting it, and the destructor puts the saved
 * values back from last to first.
 */
#pragma once
// Environment variables set for a while and put back as they were.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::test_host {

class EnvironmentScope {
 public:
  EnvironmentScope() = default;
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;
  ~EnvironmentScope() {
    // Backwards matters when a name was set twice: going from a to b to c saves a, then b, and
    // restoring b first leaves a at the end.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // An unset variable is saved as nullopt, so it is removed again rather than left empty. The
    // old value is copied before setenv can invalidate it.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tolvex::test_host
