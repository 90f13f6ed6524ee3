// Stones, strings, liberties, captures and exact undo on the engine's one board.
#include <algorithm>
#include <cassert>
#include <utility>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// Adds value to list unless it is already among its first count entries.
void add_distinct(std::array<std::int16_t, 4>& list, std::int16_t& count, std::int16_t value) {
  for (int i = 0; i < count; ++i) {
    if (list[static_cast<std::size_t>(i)] == value) return;
  }
  // There is no bound check: callers add at most one head for each of a point's four neighbours,
  // which fits the four slots.
  list[static_cast<std::size_t>(count++)] = value;
}
}  // namespace

// A point counts as marked when its mark_map entry equals the current stamp, so a new stamp drops
// all marks without touching the map. That also ends any scan still using the previous stamp, so
// two marking scans cannot be interleaved. After a wrap the stamps restart at 1, since 0 is the
// cleared value.
std::int16_t GoEngine::next_mark_stamp() {
  auto& b = board_state;
  if (++b.mark_stamp > STAMP_LIMIT) {
    // Cleared over the whole array: a smaller board's scan range would leave the
    // stamps of a larger board behind.
    b.mark_map.fill_points(0);
    b.mark_stamp = 1;
  }
  return b.mark_stamp;
}

// value_top is the number of values held and the index of the next free slot. Values must be
// popped in exactly the reverse order.
void GoEngine::push_value(std::int16_t value) {
  auto& u = undo_stack;
  ENGINE_CHECK(u.value_top < VALUE_STACK_CAPACITY);
  u.value_stack[static_cast<std::size_t>(u.value_top++)] = value;
}

std::int16_t GoEngine::pop_value() {
  auto& u = undo_stack;
  assert(u.value_top > 0);
  return u.value_stack[static_cast<std::size_t>(--u.value_top)];
}

// Puts a stone without judging legality: ko is not looked at, and a suicide stone is accepted and
// leaves its string with 0 liberties. The stone first joins its friends, then enemy strings lose a
// liberty and are removed at 0. What take_back_stone needs goes into one undo record and, for
// captures, onto the value stack.
void GoEngine::put_stone(Colour colour, Point point) {
  auto& b = board_state;
  auto& g = game_state;
  auto& u = undo_stack;
  assert(colour == BLACK || colour == WHITE);
  assert(is_board_point(point) && b.board[point] == EMPTY);

  if (stone_influence_state.track_influence) add_stone_influence(colour, point, +1);
  // The neighbours are read into locals before anything is written: every write to a
  // string table could otherwise be taken for one to the offsets or the counts.
  const std::array<Point, 4> around = {
      static_cast<Point>(point + b.dir_offset[0]), static_cast<Point>(point + b.dir_offset[1]),
      static_cast<Point>(point + b.dir_offset[2]), static_cast<Point>(point + b.dir_offset[3])};
  // The two colours add up to 3, so 3 - colour is the opponent.
  const std::uint8_t enemy = static_cast<std::uint8_t>(3 - colour);
  std::array<std::int16_t, 4> friend_heads, enemy_heads;
  std::int16_t friend_count = 0, enemy_count = 0;
  int empty_count = 0;
  for (const Point n : around) {
    const std::uint8_t c = b.board[n];
    if (c == EMPTY) {
      ++empty_count;
    } else if (c == colour) {
      // A string touched on two sides is listed once. It is then joined once, and an enemy string
      // loses just one liberty for the one point filled.
      add_distinct(friend_heads, friend_count, g.string_head[n]);
    } else if (c == enemy) {
      add_distinct(enemy_heads, enemy_count, g.string_head[n]);
    }
  }

  // The note describes only the latest put, so it is cleared here and set again at the end if this
  // stone takes a ko.
  evaluation_state.last_ko_point = NO_POINT;
  b.board[point] = colour;
  // The depth is raised before use, so record 0 stays unused and the last usable record is
  // UNDO_RECORD_CAPACITY - 1.
  ENGINE_CHECK(u.undo_depth + 1 < UNDO_RECORD_CAPACITY);
  UndoRecord& r = u.undo_records[static_cast<std::size_t>(++u.undo_depth)];
  r.point = point;
  r.colour = colour;
  r.enemy_count = enemy_count;
  r.friend_count = friend_count;
  r.captured_strings = 0;
  for (int i = 0; i < enemy_count; ++i) {
    // joined holds the friends' old tails first and the enemy heads after them. With two friends
    // and one enemy the slots are tail, tail, enemy head.
    r.joined[static_cast<std::size_t>(friend_count + i)] = enemy_heads[static_cast<std::size_t>(i)];
  }
  // 0 ends a chain. Point 0 lies off the board, so it can never be a stone.
  g.string_next[point] = 0;

  Point own_head = point;
  if (friend_count == 0) {
    g.string_head[point] = point;
    g.string_tail[point] = point;
    g.string_size[point] = 1;
    g.string_liberties[point] = static_cast<std::int16_t>(empty_count);
    // With head 0, the write of old_liberties at the end of take_back_stone lands in the unused
    // slot 0 and needs no special case for a lone stone.
    r.head = 0;
    r.old_liberties = 0;
  } else if (friend_count == 1) {
    const Point h = friend_heads[0];
    const Point t = g.string_tail[h];
    const std::int16_t liberties = g.string_liberties[h];
    r.joined[0] = t;
    r.head = h;
    r.old_liberties = liberties;
    g.string_head[point] = h;
    g.string_next[t] = point;
    g.string_tail[h] = point;
    ++g.string_size[h];
    // The board, the stone's head and the string size must already include the new stone, because
    // the helper reads all three.
    g.string_liberties[h] = static_cast<std::int16_t>(liberties + count_liberties_after_join(h, point));
    own_head = h;
  } else {
    // The largest string keeps its head, so the fewest stones are relabelled; among
    // equals the first found wins.
    int best = 0;
    for (int i = 1; i < friend_count; ++i) {
      if (g.string_size[friend_heads[static_cast<std::size_t>(i)]] >
          g.string_size[friend_heads[static_cast<std::size_t>(best)]]) {
        best = i;
      }
    }
    std::swap(friend_heads[0], friend_heads[static_cast<std::size_t>(best)]);
    const Point winner = friend_heads[0];
    r.head = winner;
    r.old_liberties = g.string_liberties[winner];
    // The tails are saved before the winner's tail is overwritten. They mark where the merged
    // chain has to be cut again.
    for (int i = 0; i < friend_count; ++i) {
      r.joined[static_cast<std::size_t>(i)] = g.string_tail[friend_heads[static_cast<std::size_t>(i)]];
    }
    for (int i = 1; i < friend_count; ++i) {
      const Point h = friend_heads[static_cast<std::size_t>(i)];
      g.string_size[winner] = static_cast<std::int16_t>(g.string_size[winner] + g.string_size[h]);
      g.string_next[g.string_tail[friend_heads[static_cast<std::size_t>(i - 1)]]] = h;
      // Only head labels change. A losing head keeps its old size, tail and liberties, and
      // take_back_stone relies on finding them there.
      for (Point s = h; s != 0; s = g.string_next[s]) g.string_head[s] = winner;
    }
    g.string_head[point] = winner;
    g.string_next[g.string_tail[friend_heads[static_cast<std::size_t>(friend_count - 1)]]] = point;
    ++g.string_size[winner];
    g.string_tail[winner] = point;
    // The joined strings may share liberties, so their counts cannot be added up and the whole
    // string is counted afresh.
    g.string_liberties[winner] = count_string_liberties(winner);
    own_head = winner;
  }
  u.friend_count = friend_count;
  u.enemy_count = enemy_count;
  std::copy_n(friend_heads.begin(), friend_count, u.friend_heads.begin());
  std::copy_n(enemy_heads.begin(), enemy_count, u.enemy_heads.begin());

  if (enemy_count == 0) return;
  int captured_stones = 0;
  for (int i = 0; i < enemy_count; ++i) {
    const Point e = enemy_heads[static_cast<std::size_t>(i)];
    // The new stone fills exactly one liberty of each neighbouring enemy string. Removing one of
    // them credits only the capturer's strings, so it does not change the count of the next enemy
    // in the loop.
    if (--g.string_liberties[e] == 0) {
      captured_stones += g.string_size[e];
      ++r.captured_strings;
      remove_captured_string(e, colour);
    }
  }

  // For a lone stone with one liberty that has just taken one stone, the only empty neighbour is
  // the captured point, where the opponent could retake. The size test rules out longer strings in
  // atari, which no single-stone recapture repeats.
  if (captured_stones == 1 && g.string_liberties[own_head] == 1 && g.string_size[own_head] == 1) {
    for (const Point n : around) {
      if (b.board[n] == EMPTY) {
        evaluation_state.last_ko_point = n;
        break;
      }
    }
  }
}

// Returns the change in the string's liberties. It starts at -1 for the liberty the stone fills
// and adds one for each empty neighbour the string did not touch before. A stone joining a lone
// stone in the open gives -1 + 3 = 2, so 4 liberties become 6.
std::int16_t GoEngine::count_liberties_after_join(Point head, Point point) const {
  const auto& b = board_state;
  const auto& g = game_state;
  const std::uint8_t colour = b.board[point];
  int gain = -1;
  // The size already counts the new stone, so 2 means it joined a single one. Two adjacent points
  // have no common neighbour, so every empty neighbour is a new liberty.
  if (g.string_size[head] == 2) {
    for (int d = 0; d < 4; ++d) {
      if (b.board[point + b.dir_offset[static_cast<std::size_t>(d)]] == EMPTY) ++gain;
    }
    return static_cast<std::int16_t>(gain);
  }
  const auto& jo = join_offsets.offsets;
  for (int d = 0; d < 4; ++d) {
    const Point n = static_cast<Point>(point + jo[static_cast<std::size_t>(4 * d)]);
    if (b.board[n] != EMPTY) continue;
    bool touches_string = false;
    for (int k = 1; k < 4; ++k) {
      // These are the empty point's other three neighbours. The new stone itself is left out of
      // the table, since it already carries this head and would make each point look like an old
      // liberty.
      const Point q = static_cast<Point>(point + jo[static_cast<std::size_t>(4 * d + k)]);
      // Captured stones keep their old head, so the colour is checked too.
      if (b.board[q] == colour && g.string_head[q] == head) {
        touches_string = true;
        break;
      }
    }
    if (!touches_string) ++gain;
  }
  return static_cast<std::int16_t>(gain);
}

// Counts from the chain and the board, not from the stored number. It uses up a stamp, so marks
// made by an earlier scan no longer count afterwards.
std::int16_t GoEngine::count_string_liberties(Point head) {
  auto& b = board_state;
  const auto& g = game_state;
  const std::int16_t stamp = next_mark_stamp();
  int count = 0;
  for (Point s = head; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[static_cast<std::size_t>(d)]);
      if (b.board[n] == EMPTY && b.mark_map[n] != stamp) {
        b.mark_map[n] = stamp;
        ++count;
      }
    }
  }
  return static_cast<std::int16_t>(count);
}

// Takes a string without liberties off the board and saves it on the value stack: a sentinel, six
// values for each stone, a second sentinel, then a head and a gain for each capturing string.
// restore_captured_strings pops in the reverse order, so the two must change together.
// STACK_SENTINEL must differ from any point and any gain.
void GoEngine::remove_captured_string(Point head, Colour capturer) {
  auto& b = board_state;
  auto& g = game_state;
  auto& u = undo_stack;
  const Colour captured = static_cast<Colour>(3 - capturer);
  push_value(STACK_SENTINEL);
  int friends = 0;
  for (Point s = head; s != 0; s = g.string_next[s]) {
    b.board[s] = EMPTY;
    ++u.captured(captured);
    if (stone_influence_state.track_influence) add_stone_influence(captured, s, -1);
    // Every stone's entries are saved, not just the head's, because a later stone on the emptied
    // point overwrites them.
    push_value(g.string_size[s]);
    push_value(g.string_liberties[s]);
    push_value(g.string_next[s]);
    push_value(g.string_tail[s]);
    push_value(g.string_head[s]);
    push_value(s);
    std::int16_t tmp_count = 0;
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[static_cast<std::size_t>(d)]);
      // A capturing string may touch this stone on several sides but gains just one liberty here,
      // the emptied point.
      if (b.board[n] == capturer) add_distinct(u.capture_friends_tmp, tmp_count, g.string_head[n]);
    }
    for (int i = 0; i < tmp_count; ++i) {
      const std::int16_t h = u.capture_friends_tmp[static_cast<std::size_t>(i)];
      int k = 0;
      while (k < friends && u.capture_friends[static_cast<std::size_t>(k)] != h) ++k;
      if (k < friends) {
        // Gains add up over the captured stones: a string lying along two of them ends with a gain
        // of 2.
        ++u.capture_gain[static_cast<std::size_t>(k)];
      } else {
        ENGINE_CHECK(friends < CAPTURE_FRIENDS_CAPACITY);
        u.capture_friends[static_cast<std::size_t>(friends)] = h;
        u.capture_gain[static_cast<std::size_t>(friends)] = 1;
        ++friends;
      }
    }
  }
  push_value(STACK_SENTINEL);
  for (int k = 0; k < friends; ++k) {
    const std::int16_t h = u.capture_friends[static_cast<std::size_t>(k)];
    const std::int16_t gain = u.capture_gain[static_cast<std::size_t>(k)];
    push_value(h);
    push_value(gain);
    g.string_liberties[h] = static_cast<std::int16_t>(g.string_liberties[h] + gain);
  }
}

// Undoes one capture, the latest still on the stack. The restored head has 0 liberties, as at the
// moment of capture; take_back_stone gives back the one that the capturing stone had filled.
void GoEngine::restore_captured_strings(Colour colour) {
  auto& b = board_state;
  auto& g = game_state;
  auto& u = undo_stack;
  for (std::int16_t gain = pop_value(); gain != STACK_SENTINEL; gain = pop_value()) {
    const std::int16_t h = pop_value();
    g.string_liberties[h] = static_cast<std::int16_t>(g.string_liberties[h] - gain);
  }
  for (std::int16_t s = pop_value(); s != STACK_SENTINEL; s = pop_value()) {
    g.string_head[s] = pop_value();
    g.string_tail[s] = pop_value();
    g.string_next[s] = pop_value();
    g.string_liberties[s] = pop_value();
    g.string_size[s] = pop_value();
    if (stone_influence_state.track_influence) add_stone_influence(colour, s, +1);
    b.board[s] = colour;
    --u.captured(colour);
  }
}

// Undoes the latest put and no other, since the records and saved captures form stacks.
// last_ko_point is left as it is.
void GoEngine::take_back_stone() {
  auto& b = board_state;
  auto& g = game_state;
  auto& u = undo_stack;
  assert(u.undo_depth > 0);
  const UndoRecord r = u.undo_records[static_cast<std::size_t>(u.undo_depth)];
  const Colour colour = static_cast<Colour>(r.colour);

  if (stone_influence_state.track_influence) add_stone_influence(colour, r.point, -1);
  // This must come before the stone's own entries are cleared. A lone capturer is itself credited
  // with a gain, and subtracting 1 from an already cleared count would leave -1.
  for (int i = 0; i < r.captured_strings; ++i) restore_captured_strings(static_cast<Colour>(3 - colour));
  b.board[r.point] = EMPTY;

  if (r.friend_count == 0) {
    g.string_size[r.point] = 0;
    g.string_liberties[r.point] = 0;
    g.string_tail[r.point] = 0;
  } else if (r.friend_count == 1) {
    const Point t = r.joined[0];
    const Point h = g.string_head[t];
    g.string_next[t] = 0;
    g.string_tail[h] = t;
    --g.string_size[h];
  } else {
    // The merged chain runs winner, other strings, new stone. Each saved tail ends one part, and
    // the link after it leads to the next part's head. With 10 stones made of 4 + 2 + 3 + 1, sum
    // is 5 and the winner gets back 10 - 5 - 1 = 4.
    const Point t0 = r.joined[0];
    const Point h = g.string_head[t0];
    const int total = g.string_size[h];
    int sum = 0;
    Point n = g.string_next[t0];
    g.string_next[t0] = 0;
    g.string_tail[h] = t0;
    for (int i = 1; i < r.friend_count; ++i) {
      const Point last = r.joined[static_cast<std::size_t>(i)];
      for (Point s = n;; s = g.string_next[s]) {
        g.string_head[s] = n;
        if (s == last) break;
      }
      sum += g.string_size[n];
      n = g.string_next[last];
      g.string_next[last] = 0;
    }
    g.string_size[h] = static_cast<std::int16_t>(total - sum - 1);
  }
  g.string_next[r.point] = 0;
  g.string_head[r.point] = 0;
  for (int i = 0; i < r.enemy_count; ++i) {
    ++g.string_liberties[r.joined[static_cast<std::size_t>(r.friend_count + i)]];
  }
  g.string_liberties[r.head] = r.old_liberties;
  --u.undo_depth;
}

// Fills the list from index 1 and leaves slot 0 alone. It trusts the stored liberty count,
// stopping once that many are found, and leaves the list unchanged when the count is 0. The newest
// stone of a string is its tail, so its liberties come first.
void GoEngine::list_liberties_into(Point head, std::array<std::int16_t, LIBERTY_LIST_CAPACITY + 1>& list) {
  auto& b = board_state;
  const auto& g = game_state;
  const int wanted = g.string_liberties[head];
  if (wanted <= 0) return;
  const Point tail = g.string_tail[head];
  // The tail first, then the chain from the head up to the tail.
  auto next_in_order = [&](Point s) -> Point {
    if (s == tail) return head == tail ? 0 : head;
    const Point n = g.string_next[s];
    return n == tail ? 0 : n;
  };
  // With one liberty the first empty neighbour is the answer, so no stamp is used and the marks of
  // an earlier scan stay valid.
  if (wanted == 1) {
    for (Point s = tail; s != 0; s = next_in_order(s)) {
      for (int d = 0; d < 4; ++d) {
        const Point n = static_cast<Point>(s + b.dir_offset[static_cast<std::size_t>(d)]);
        if (b.board[n] == EMPTY) {
          list[1] = n;
          return;
        }
      }
    }
    return;
  }
  const std::int16_t stamp = next_mark_stamp();
  int count = 0;
  for (Point s = tail; s != 0; s = next_in_order(s)) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[static_cast<std::size_t>(d)]);
      if (b.board[n] == EMPTY && b.mark_map[n] != stamp) {
        b.mark_map[n] = stamp;
        list[static_cast<std::size_t>(++count)] = n;
        if (count == wanted) return;
      }
    }
  }
}

void GoEngine::list_string_liberties(Point head) { list_liberties_into(head, liberty_lists.liberty_list); }

// Writes to a second buffer, so two strings can be listed without one overwriting the other.
void GoEngine::list_string_liberties_second(Point head) {
  list_liberties_into(head, liberty_lists.second_liberty_list);
}

// Walks from the head, so the order can differ from list_string_liberties. It does not stop at the
// known count, because enemies next to the remaining stones still have to be looked at.
void GoEngine::list_liberties_and_atari(Point head) {
  auto& b = board_state;
  const auto& g = game_state;
  auto& lists = liberty_lists;
  const std::int16_t stamp = next_mark_stamp();
  const std::uint8_t enemy = static_cast<std::uint8_t>(3 - b.board[head]);
  lists.enemy_in_atari = 0;
  int count = 0;
  for (Point s = head; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[static_cast<std::size_t>(d)]);
      const std::uint8_t c = b.board[n];
      if (c == EMPTY) {
        if (b.mark_map[n] != stamp) {
          b.mark_map[n] = stamp;
          ENGINE_CHECK(count < LIBERTY_LIST_CAPACITY);
          lists.liberty_list[static_cast<std::size_t>(++count)] = n;
        }
      } else if (c == enemy && g.string_liberties[g.string_head[n]] == 1) {
        lists.enemy_in_atari = 1;
      }
    }
  }
}

}  // namespace go
