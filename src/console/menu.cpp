#include "console/menu.h"

#include <cstdint>
#include <new>
#include <string>

#include "console/token_reader.h"
#include "operations/operations.h"
#include "platform/platform.h"
#include "texts.h"

namespace {

struct MenuEntry {
  std::int32_t choice;
  void (*operation)(Console&);
};

// Choice 0 is not shown in the menu: it ends the run at once.
constexpr MenuEntry kMenuTable[] = {
    {0, nullptr}, {1, input}, {2, output}, {3, modify}, {4, lookat}, {5, subsection},
};

// The entry for the choice read, or nullptr once input is over.
const MenuEntry* read_choice(Console& con) {
  while (true) {
    con.write(texts::kChoiceLine);
    con.write(texts::kChoicePrompt);
    Read<std::int32_t> r = read_int(con);
    if (r.status == ReadStatus::end) {
      con.write("\n");
      return nullptr;
    }
    if (r.status == ReadStatus::ok) {
      for (const MenuEntry& e : kMenuTable) {
        if (e.choice == r.value) return &e;
      }
    }
    con.write(texts::kInvalidChoice);
    // A token that is no number is dropped with its line, so it cannot come back.
    if (r.status == ReadStatus::bad) discard_line(con);
  }
}

}  // namespace

int fun(Console& con) {
  con.clear_screen();
  con.write(texts::kMenu);
  return 0;
}

void choose(Console& con) {
  const MenuEntry* e = read_choice(con);
  if (e != nullptr && e->operation != nullptr) {
    // A file another program holds is waited for; the user hears of it once.
    BusyNotice busy([&con] {
      con.write(texts::kFileBusy);
      con.flush();
    });
    // Out of memory (a huge grade book under a memory limit) the operation
    // stops where it stands: files are written only once all is at hand,
    // so none has changed, and the memory is free again for these lines.
    try {
      e->operation(con);
    } catch (const std::bad_alloc&) {
      con.write(texts::kOutOfMemory);
    }
  }
  // One operation per run: rows pasted for more would go to the shell.
  if (std::size_t unused = con.drop_unused_input(); unused > 0) {
    std::string line(texts::kUnusedInputBefore);
    line += std::to_string(unused);
    line += texts::kUnusedInputAfter;
    con.write(line);
  }
  con.write(texts::kBanner);
}
