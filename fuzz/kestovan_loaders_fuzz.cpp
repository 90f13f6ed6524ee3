// Fuzz targets of kestovan's data files: the strings file, the menu file, a picture
// file and the preferences file. Each input is the whole file, tried in every
// language (and for pictures on colour and monochrome displays). A refused file
// leaves nothing of itself behind.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/quiet_program.h"
#include "kestovan/frontend/kestovan.h"
#include "kestovan/frontend/texts.h"
#include "platform/farheap.h"
#include "platform/headless.h"
#include "platform/keyboard.h"

namespace {

using fuzz::QuietProgram;

using fuzz::fresh_program;

// Function keys have consecutive scan codes on a PC keyboard: n = 1 gives 0x3B, F1, and n = 3
// gives 0x3D, F3.
void press_function_key(int n) { headless::push_key(keyboard::Keystroke{static_cast<std::uint8_t>(0x3A + n), 0}); }

bool same_menu(const kestovan::PulldownMenu& a, const kestovan::PulldownMenu& b) {
  if (std::memcmp(a.title, b.title, sizeof a.title) != 0 || a.start_col != b.start_col || a.end_col != b.end_col ||
      a.item_count != b.item_count || a.widest != b.widest)
    return false;
  // Goes through all MAX_MENU_ITEMS slots, not just item_count of them, so a stray write into an
  // unused slot also counts as a difference. The texts are compared over their whole arrays, bytes
  // after the terminator included.
  for (int i = 0; i < kestovan::MAX_MENU_ITEMS; ++i) {
    const auto &x = a.items[i], &y = b.items[i];
    if (std::memcmp(x.text, y.text, sizeof x.text) != 0 || x.flags != y.flags || x.command_id != y.command_id)
      return false;
  }
  return true;
}

// Each text the program formats, formatted with arguments of the kinds and sizes its
// calls pass: a picture file's name, two players' names, a margin of points.
void format_texts_as_the_program_does(const kestovan::Kestovan& p) {
  char out[160];
  for (const kestovan::FormattedText& f : kestovan::FORMATTED_TEXTS) {
    const char* format = p.get_text(f.number);
    // f.conversions tells which arguments to pass, while the format itself comes from the loaded
    // texts. If the two disagreed, snprintf would read arguments that were never given.
    if (std::strcmp(f.conversions, "s") == 0) {
      std::snprintf(out, sizeof out, format, "KESTOVAN.ICN");
    } else if (std::strcmp(f.conversions, "ss") == 0) {
      std::snprintf(out, sizeof out, format, "ELEVEN CHAR", "COMPUTER");
    } else if (std::strcmp(f.conversions, "d") == 0) {
      // 361 is 19 x 19, the number of points on a 19-line board, so the margins cover both signs
      // at full width.
      for (int margin : {0, 1, 361, -361}) std::snprintf(out, sizeof out, format, margin);
    } else {
      // A new kind in FORMATTED_TEXTS needs a branch here; until it has one the target stops
      // instead of passing over the text.
      fuzz::fail("a formatted text of a kind the target does not know");
    }
  }
}

[[maybe_unused]] void fuzz_strings(const std::uint8_t* data, std::size_t size) {
  for (int language = 0; language < 3; ++language) {
    auto p = fresh_program();
    fuzz::write_file("KESTOVAN.STR", data, size);
    // The key is queued after fresh_program, which resets the session and its input, and before
    // load_texts, so that it is waiting there. Language 0 presses F1 and language 2 presses F3.
    press_function_key(language + 1);
    if (p->load_texts() == 1) {
      const auto& t = p->text_table;
      fuzz::check(t.text_area != nullptr && t.text_offsets != nullptr, "texts loaded without their memory");
      // Every text ends inside the area.
      for (int n = 0; n < t.text_count; ++n) {
        const char* text = p->get_text(static_cast<std::int16_t>(n));
        // A text may start at text_area + area_size, because one more byte after the area holds a
        // terminator. The search below includes that byte: with area_size 10, a text at offset 4
        // is searched over 7 bytes, offsets 4 to 10.
        fuzz::check(text >= t.text_area && text <= t.text_area + t.area_size, "text outside the area");
        fuzz::check(std::memchr(text, 0, static_cast<std::size_t>(t.text_area + t.area_size + 1 - text)) != nullptr,
                    "text without its end");
      }
      // The number equal to text_count is the first one past the end and must give an empty text.
      fuzz::check(p->get_text(static_cast<std::int16_t>(t.text_count))[0] == '\0', "text past the count");
      format_texts_as_the_program_does(*p);
      p->free_texts();
    } else {
      const auto& t = p->text_table;
      fuzz::check(t.text_area == nullptr && t.text_offsets == nullptr && t.text_count == 0 && t.area_size == 0,
                  "a refused strings file left texts behind");
      // fresh_program has reset the far heap, so whatever is in use here was taken since then.
      fuzz::check(farheap::in_use() == 0, "a refused strings file kept memory");
    }
    p->forget_texts_owner();
  }
}

[[maybe_unused]] void fuzz_menus(const std::uint8_t* data, std::size_t size) {
  for (int language = 0; language < 3; ++language) {
    auto p = fresh_program();
    fuzz::write_file("KESTOVAN.MNU", data, size);
    p->text_table.ui_language = static_cast<std::uint8_t>(language);
    // A copy made before loading, against which the refused branch compares the bar and every menu
    // slot.
    const kestovan::UiToolkitState before = p->ui;
    if (p->load_menus("KESTOVAN") == 0) {
      const auto& ui = p->ui;
      // Each count is checked before it serves as a loop bound; a failed check does not return, so
      // the loops stay within their arrays.
      fuzz::check(ui.menu_count <= kestovan::MAX_MENUS, "too many menus");
      for (int m = 0; m < ui.menu_count; ++m) {
        fuzz::check(ui.menus[m].item_count <= kestovan::MAX_MENU_ITEMS, "too many items");
        fuzz::check(std::memchr(ui.menus[m].title, 0, sizeof ui.menus[m].title) != nullptr, "title without end");
        for (int i = 0; i < ui.menus[m].item_count; ++i)
          fuzz::check(std::memchr(ui.menus[m].items[i].text, 0, sizeof ui.menus[m].items[i].text) != nullptr,
                      "item without end");
      }
    } else {
      fuzz::check(p->ui.menus_loaded == before.menus_loaded && p->ui.menu_count == before.menu_count,
                  "a refused menu file changed the bar");
      for (int m = 0; m < kestovan::MAX_MENUS; ++m)
        fuzz::check(same_menu(p->ui.menus[m], before.menus[m]), "a refused menu file changed a menu");
    }
  }
}

[[maybe_unused]] void fuzz_picture(const std::uint8_t* data, std::size_t size) {
  for (int colour = 0; colour < 2; ++colour) {
    auto p = fresh_program();
    fuzz::write_file("PICTURE.ICN", data, size);
    p->display.colour_display = static_cast<std::uint8_t>(colour);
    // A value to recognise later: a refused picture must leave both variables as they were.
    std::int16_t width = -7, height = -7;
    std::uint8_t* image = p->load_icon_image("PICTURE.ICN", &width, &height);
    if (image != nullptr) {
      // The header agrees with the file: every row the image holds came from it.
      const unsigned long rows = static_cast<std::uint16_t>(height) + 1UL;
      const unsigned long row_bytes = (static_cast<std::uint16_t>(width) + 1UL + 7) / 8;
      fuzz::check(4 + rows * row_bytes <= size, "a picture larger than its file");
      fuzz::check(std::memcmp(image, data, 4) == 0, "picture header changed");
      farfree(image);
    } else {
      fuzz::check(width == -7 && height == -7, "a refused picture gave its size");
    }
    // Holds for both outcomes: a loaded image has been freed just above, and a refused one must
    // have released its memory itself.
    fuzz::check(farheap::in_use() == 0, "picture memory kept");
    fuzz::check(p->pointer.wait_pointer_shown == 0, "wait pointer left on");
  }
}

// A copy of the settings that can outlive the program they came from. The defaulted comparison
// covers all 12 bytes of each name, also those after the terminator.
struct PreferenceFields {
  char player1[12], player2[12];
  std::int16_t size, handicap, level;
  std::uint8_t coordinates, sound, thinking, flash;
  bool operator==(const PreferenceFields&) const = default;
};

PreferenceFields preference_fields(kestovan::Kestovan& p) {
  PreferenceFields f{};
  std::memcpy(f.player1, p.screen.player1_name, sizeof f.player1);
  std::memcpy(f.player2, p.screen.player2_name, sizeof f.player2);
  f.size = p.board().board_size;
  f.handicap = p.game().handicap;
  f.level = p.game().play_level;
  f.coordinates = p.screen.show_coordinates;
  f.sound = p.shared_screen().sound_enabled;
  f.thinking = p.shared_options().show_thinking;
  f.flash = p.shared_options().flash_computer_move;
  return f;
}

// The settings read go on as at start-up, without graphics (drawing does nothing):
// the level's search budget, a new board with its handicap stones, one stone of the
// side to move in a corner, and the clock charged for a few seconds.
void play_on_preferences(kestovan::Kestovan& p) {
  p.set_search_budget();
  p.reset_board_for_size(1);
  // The order matters: the stones need the new board, and the side to move is asked for only once
  // they are placed.
  p.place_handicap_stones();
  p.play_move(static_cast<kestovan::Colour>(p.colour_to_move()), p.engine.point_at(1, 1));
  p.screen.last_charged_second = 0;
  // 3661 seconds after the last charge is 1 hour, 1 minute and 1 second, so no part of the time is
  // zero.
  p.screen.current_second = 3661;
  p.update_clock_display();
}

[[maybe_unused]] void fuzz_preferences(const std::uint8_t* data, std::size_t size) {
  auto defaults = fresh_program();
  defaults->use_default_preferences();
  // Must be copied out before the next fresh_program call, which destroys this program and builds
  // another in the same memory.
  const PreferenceFields expected_when_refused = preference_fields(*defaults);

  auto p = fresh_program();
  // The name comes from the program itself, so the input lands where read_preferences looks for
  // it.
  fuzz::write_file(p->board().prefs_file_name, data, size);
  p->read_preferences();
  const PreferenceFields got = preference_fields(*p);
  // The question box, and a second one when the file is refused.
  if (p->boxes > 1) {
    fuzz::check(got == expected_when_refused, "a refused preferences file applied something");
  } else {
    fuzz::check(got.size == 9 || got.size == 13 || got.size == 19, "board size out of range");
    fuzz::check(got.handicap >= 0 && got.handicap <= 9, "handicap out of range");
    fuzz::check(got.level >= 0 && got.level <= 100, "level out of range");
    fuzz::check(std::memchr(got.player1, 0, 12) != nullptr && std::memchr(got.player2, 0, 12) != nullptr,
                "player name without its end");
  }
  // Runs after a refusal too, then with the default settings, and comes last because it changes
  // the program.
  play_on_preferences(*p);
}

}  // namespace

// The build picks the target by defining one of these macros; the functions left out are marked
// maybe_unused for that reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_TARGET_KESTOVAN_STRINGS)
  fuzz_strings(data, size);
#elif defined(FUZZ_TARGET_KESTOVAN_MENUS)
  fuzz_menus(data, size);
#elif defined(FUZZ_TARGET_KESTOVAN_PICTURE)
  fuzz_picture(data, size);
#elif defined(FUZZ_TARGET_KESTOVAN_PREFERENCES)
  fuzz_preferences(data, size);
#endif
  return 0;
}
