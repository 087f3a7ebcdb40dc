// A real terminal for tests: tmux on a private server, 80 columns by 24
// lines, typed into with send-keys and read back with capture-pane.
#ifndef TESTING_TERMINAL_H_
#define TESTING_TERMINAL_H_

#include <string>
#include <vector>

namespace testing_support {

class Terminal {
 public:
  // Starts `command` (run by /bin/sh) in a new 80x24 terminal, with the
  // stand-in menu first on PATH.
  explicit Terminal(const std::string& command);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Types `text` and then Enter.
  void type_line(const std::string& text);

  // The 24 lines the terminal shows now, trailing blanks dropped.
  std::vector<std::string> screen() const;

  // Waits until the screen's last non-empty line ends with `text`, as it
  // does when the program waits at a question; returns that screen. Fails
  // the test after a few seconds.
  std::vector<std::string> wait_for_prompt(const std::string& text) const;

  // Waits until some line of the screen equals `text`.
  std::vector<std::string> wait_for_line(const std::string& text) const;

  // The screen as one text, a line each, for failure messages.
  static std::string show(const std::vector<std::string>& screen);

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;
  std::string socket_;
};

}  // namespace testing_support

#endif  // TESTING_TERMINAL_H_
