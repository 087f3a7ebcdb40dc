// A real terminal for tests: tmux on a private server, 80 columns by 24
// lines, typed into with send-keys and read back with capture-pane.
#ifndef TESTING_TERMINAL_H_
#define TESTING_TERMINAL_H_

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// `text` as one word of a /bin/sh command, whatever blanks or quotes it
// holds.
std::string shell_word(const std::string& text);

class Terminal {
 public:
  // Starts `command` (run by /bin/sh) in a new 80x24 terminal, with the
  // stand-in menu first on PATH.
  explicit Terminal(const std::string& command);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until the screen shows what `transcript` leaves on it, the cursor
  // right after its last text (screen_of(), session_script.h), as it stands
  // when the program waits at a question, and fails the test if it never
  // does. Then types `answer` and Enter. Does nothing once the test has
  // failed.
  void answer_at(const std::string& transcript, const std::string& answer);

  // Types `text` and then Enter, whatever it begins with. A key that tmux
  // could not type throws std::runtime_error naming the command and what
  // tmux said, as does every tmux command that fails.
  void type_line(const std::string& text);

  // Types `text`, then the keys named in `keys` as tmux names them ("C-d"),
  // and no Enter.
  void type_keys(const std::string& text, const std::vector<std::string>& keys);

  // The 24 lines the terminal shows now, trailing blanks dropped.
  std::vector<std::string> screen() const;

  // Waits until some line of the screen equals `text`, and fails the test
  // if none does within a few seconds. Returns the screen it shows then.
  std::vector<std::string> wait_for_line(const std::string& text) const;

  // Waits until the screen is `expected`; returns the screen it shows then,
  // or after a few seconds the screen as it stands.
  std::vector<std::string> wait_for_screen(
      const std::vector<std::string>& expected) const;

  // The cursor's column and line, counted from 0.
  std::pair<int, int> cursor() const;

  // The screen as one text, a line each, for failure messages.
  static std::string show(const std::vector<std::string>& screen);

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;
  std::string socket_;
};

}  // namespace testing_support

#endif  // TESTING_TERMINAL_H_
