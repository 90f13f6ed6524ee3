// The shallow tactical reader: can the string at a point be captured when a given side
// moves first, following only lines where it keeps at most two liberties. Around it,
// the per-string assessment of a position and its copy to the units.
#include <array>

#include "kestovan/engine/go_engine.h"

namespace go {

// Starts a new candidate set without clearing the board map: a point counts as listed only while
// its mark equals the current stamp. Past STAMP_LIMIT the marks are wiped and counting restarts at
// 1, since an old mark could otherwise match a reused stamp and hide a point from the new list.
void GoEngine::next_reader_stamp() {
  auto& rs = reader_state;
  if (++rs.reader_stamp > STAMP_LIMIT) {
    rs.point_stamp.fill_points(0);
    rs.reader_stamp = 1;
  }
}

// Lists a point once per stamp, so callers may offer the same liberty from several stones. The
// list counts from 1, and the stamp must have been advanced when the count was reset, or points of
// the former list would be refused.
void GoEngine::add_reader_candidate(Point point) {
  auto& rs = reader_state;
  if (rs.point_stamp[point] == rs.reader_stamp) return;
  rs.point_stamp[point] = rs.reader_stamp;
  ENGINE_CHECK(rs.reader_candidate_count < BOARD_POINTS);
  rs.reader_candidates[at(++rs.reader_candidate_count)] = point;
}

// Liberty counts are read at the string's head, and the colour test comes first so that the head
// is looked up for a stone of that colour and not for an empty point.
bool GoEngine::string_in_atari_next_to(Point point, std::uint8_t colour) const {
  const auto& b = board_state;
  const auto& g = game_state;
  for (int d = 0; d < 4; ++d) {
    const Point n = static_cast<Point>(point + b.dir_offset[at(d)]);
    if (b.board[n] == colour && g.string_liberties[g.string_head[n]] == 1) return true;
  }
  return false;
}

// Gathers the points that bear on the string's capture: its own liberties, the liberties of
// touching enemy strings that have no more liberties than it, and the last liberty of its own
// side's strings in atari beside those enemies. The point must hold a stone, because the enemy
// colour is computed as 3 minus its colour.
void GoEngine::collect_capture_candidates(Point point) {
  const auto& b = board_state;
  const auto& g = game_state;
  const std::uint8_t colour = b.board[point];
  const std::uint8_t enemy = static_cast<std::uint8_t>(3 - colour);
  const Point head = g.string_head[point];
  const std::int16_t liberties = g.string_liberties[head];
  for (Point s = head; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point q = static_cast<Point>(s + b.dir_offset[at(d)]);
      if (b.board[q] == EMPTY) {
        // With 2 liberties, a touching enemy string with 2 is followed and one with 3 is not: the
        // slower string is not part of the race.
        add_reader_candidate(q);
      } else if (b.board[q] == enemy && g.string_liberties[g.string_head[q]] <= liberties) {
        for (Point t = g.string_head[q]; t != 0; t = g.string_next[t]) {
          for (int d2 = 0; d2 < 4; ++d2) {
            const Point r = static_cast<Point>(t + b.dir_offset[at(d2)]);
            if (b.board[r] == EMPTY) {
              add_reader_candidate(r);
            } else if (b.board[r] == colour && g.string_liberties[g.string_head[r]] == 1) {
              // The second list is used here because the search keeps the target's liberties in
              // liberty_list while candidates are being gathered.
              list_string_liberties_second(g.string_head[r]);
              add_reader_candidate(liberty_lists.second_liberty_list[1]);
            }
          }
        }
      }
    }
  }
}

// Directions 4 to 7 are the diagonal steps, where 0 to 3 are the adjacent ones. The points join
// the current candidate set, so duplicates of earlier liberties are dropped by the stamp.
void GoEngine::collect_diagonal_candidates(Point point) {
  const auto& b = board_state;
  const auto& g = game_state;
  for (Point s = g.string_head[point]; s != 0; s = g.string_next[s]) {
    for (int d = 4; d < 8; ++d) {
      const Point q = static_cast<Point>(s + b.dir_offset[at(d)]);
      if (b.board[q] == EMPTY) add_reader_candidate(q);
    }
  }
}

// The replies of one depth: the target's liberties as liberty_list holds them, then a
// pending capture point; of two liberties the one with more open space goes first.
std::int16_t GoEngine::build_capture_replies(Point target, std::int16_t first_slot) {
  // The caller must have listed the target's liberties just before, as liberty_list is taken as it
  // stands. Replies go into consecutive slots from first_slot and their number is returned, at
  // most three: two liberties and the pending capture.
  auto& rs = reader_state;
  const auto& b = board_state;
  const std::int16_t liberties = game_state.string_liberties[game_state.string_head[target]];
  rs.child_count = 0;
  for (int i = 1; i <= liberties && i <= 2; ++i)
    rs.child_buffer[at(++rs.child_count)] = liberty_lists.liberty_list[at(i)];
  if (rs.pending_capture_point != 0) {
    // The pending point is used up here, so that it is offered at this depth and does not leak
    // into the next one.
    rs.child_buffer[at(++rs.child_count)] = rs.pending_capture_point;
    rs.pending_capture_point = 0;
  }
  // Ordering applies only to two plain liberties; with a pending capture there are three replies
  // and the list order stays. Liberties with 1 and 3 empty neighbours are swapped, so the one with
  // 3 is read first; equal counts keep their order.
  if (liberties == 2 && rs.child_count == 2) {
    auto open_space = [&](Point p) {
      std::int16_t count = 0;
      for (int d = 0; d < 4; ++d)
        count = static_cast<std::int16_t>(count + (b.board[p + b.dir_offset[at(d)]] == EMPTY));
      return count;
    };
    rs.first_liberty_space = open_space(rs.child_buffer[1]);
    rs.second_liberty_space = open_space(rs.child_buffer[2]);
    if (rs.first_liberty_space < rs.second_liberty_space) std::swap(rs.child_buffer[1], rs.child_buffer[2]);
  }
  ENGINE_CHECK(first_slot + rs.child_count < READER_SLOT_CAPACITY);
  for (int i = 1; i <= rs.child_count; ++i) {
    rs.node_move[at(first_slot + i - 1)] = rs.child_buffer[at(i)];
    rs.node_result[at(first_slot + i - 1)] = STATUS_OPEN;
  }
  return rs.child_count;
}

// Answers from the liberty count where it can and otherwise runs a depth-first search with
// explicit stacks. Trial stones are put on the real board and taken back before the return. With
// candidates wanted, the points that matter to the answer are gathered along the way.
std::int16_t GoEngine::read_capture_for(Point point, Colour side_to_move, bool with_candidates) {
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  if (g.play_level == 0) return STATUS_LIVES;
  rs.pending_capture_point = 0;
  rs.collect_candidates = with_candidates ? 1 : 0;
  if (with_candidates) {
    rs.reader_candidate_count = 0;
    next_reader_stamp();
  }
  if (b.board[point] == EMPTY) return STATUS_DIES;
  // This comes before the liberty shortcut, so a string with three or more liberties still yields
  // its candidates although nothing is searched.
  if (with_candidates) collect_capture_candidates(point);
  const Point head = g.string_head[point];
  if (g.string_liberties[head] >= 3) return STATUS_LIVES;
  if (!with_candidates) {
    // Only the answer is wanted, so where the liberty count settles it whatever the
    // lists would hold, the lists are not made.
    const std::int16_t settled =
        capture_answer_from_liberties(g.string_liberties[head], side_to_move == b.board[point]);
    if (settled != STATUS_OPEN) return settled;
  }

  rs.target_colour = b.board[point];
  rs.attacker_colour = static_cast<std::uint8_t>(3 - rs.target_colour);
  rs.node_result[1] = STATUS_OPEN;
  rs.node_result[2] = STATUS_OPEN;
  rs.read_result = 0;
  list_liberties_and_atari(head);
  const std::int16_t liberties = g.string_liberties[head];
  const bool defender_moves = side_to_move == rs.target_colour;
  const auto& lists = liberty_lists;

  std::int16_t result = 0;
  if (liberties == 0) {
    // The capture matters in two cases. With one liberty and the defender to move, it can be
    // played at once; with two and the attacker to move, it is still there after one liberty is
    // filled. With one liberty and the attacker to move it would come too late.
    result = STATUS_DIES;
  } else if (lists.enemy_in_atari && ((defender_moves && liberties == 1) || (!defender_moves && liberties == 2))) {
    // Attacker strings in atari next to the target: a capture outside the target's own
    // liberties is a way out.
    const Point first = lists.liberty_list[1];
    const Point second = liberties == 2 ? lists.liberty_list[2] : first;
    int findings = 0;
    for (Point s = head; s != 0; s = g.string_next[s]) {
      for (int d = 0; d < 4; ++d) {
        const Point n = static_cast<Point>(s + b.dir_offset[at(d)]);
        if (b.board[n] != rs.attacker_colour || g.string_liberties[g.string_head[n]] != 1) continue;
        list_string_liberties_second(g.string_head[n]);
        const Point y = lists.second_liberty_list[1];
        // A capture played on one of the target's own liberties is already among the ordinary
        // replies, so it is not counted as an extra way out.
        if (y == first || y == second) continue;
        if (!defender_moves || findings++ > 0) {
          result = STATUS_LIVES;
        } else {
          rs.pending_capture_point = y;
        }
      }
    }
  }
  // These two lines leave just two cases to search: one liberty with the defender to move, and two
  // liberties with the attacker to move.
  if (result == 0 && liberties == 2 && defender_moves) result = STATUS_LIVES;
  if (result == 0 && liberties == 1 && !defender_moves) result = STATUS_DIES;
  if (result != 0) return result;

  // Slots of successive depths are separated by one unused slot. With two replies here, slots 1
  // and 2 are filled and the next depth starts at 4; if that has two as well, it ends at 5 and the
  // one after starts at 7.
  const std::int16_t n = build_capture_replies(point, 1);
  rs.side_to_move[1] = side_to_move;
  rs.level_cursor[1] = 0;
  rs.level_last[1] = n;
  rs.depth = 1;
  rs.next_free_slot = static_cast<std::int16_t>(n + 2);
  for (;;) {
    // Each step either settles its depth or leaves a trial stone standing with the replies to it
    // prepared. Going down hands the move to the other side; going up frees the slots of the
    // finished depth, and read_result carries its answer to the parent.
    run_capture_search_step(point);
    if (!rs.level_done) {
      ++rs.depth;
      rs.side_to_move[at(rs.depth)] = static_cast<std::uint8_t>(3 - rs.side_to_move[at(rs.depth - 1)]);
    } else {
      if (--rs.depth == 0) break;
      rs.next_free_slot = static_cast<std::int16_t>(rs.level_last[at(rs.depth)] + 2);
    }
  }
  return rs.read_result;
}

// Tries the replies of the current depth until one settles it or one needs a deeper look. A
// nonzero read_result on entry means that the depth below has just answered for the reply at the
// cursor, whose stone is still on the board.
void GoEngine::run_capture_search_step(Point target) {
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  rs.level_done = 0;
  const std::uint8_t mover = rs.side_to_move[at(rs.depth)];
  const std::uint8_t other = static_cast<std::uint8_t>(3 - mover);
  for (;;) {
    std::int16_t slot;
    if (rs.read_result != 0) {
      slot = rs.level_cursor[at(rs.depth)];
      rs.node_result[at(slot)] = rs.read_result;
    } else {
      // The cursor stands one before the first reply when a depth opens, so it is advanced before
      // use.
      slot = ++rs.level_cursor[at(rs.depth)];
      rs.current_node = slot;
      const Point move = rs.node_move[at(slot)];
      // An enemy string in atari beside the move is captured by it, so its candidates must be
      // gathered before the stone is put down; afterwards the string is gone.
      for (int d = 0; d < 4 && rs.collect_candidates; ++d) {
        const Point n = static_cast<Point>(move + b.dir_offset[at(d)]);
        if (b.board[n] == other && g.string_liberties[g.string_head[n]] == 1) collect_capture_candidates(n);
      }
      put_stone(mover, move);
      rs.mover_colour = mover;
      if (mover == rs.target_colour) {
        rate_defender_move(target, move);
      } else {
        rate_attacker_move(target, move);
      }
    }
    const std::int16_t result = rs.node_result[at(slot)];
    // The defender needs one reply that lives and the attacker one that kills. Failing that, the
    // last reply's result stands for the depth, because the earlier ones have all failed for the
    // mover.
    const bool decided = (mover == rs.target_colour && result == STATUS_LIVES) ||
                         (mover == rs.attacker_colour && result == STATUS_DIES) ||
                         (slot == rs.level_last[at(rs.depth)] && result != STATUS_OPEN);
    if (decided) {
      rs.level_done = 1;
      rs.read_result = result;
    }
    // An open result keeps its stone on the board, since the replies below are read from that
    // position. It is taken back when the answer comes up from below.
    if (result != STATUS_OPEN) take_back_stone();
    if (decided) return;
    rs.read_result = 0;
    if (result != STATUS_OPEN) continue;

    // Listed afresh because rating the move may have refilled liberty_list, and the head is looked
    // up again because the target may have been joined to other stones.
    list_string_liberties(g.string_head[target]);
    const std::int16_t n = build_capture_replies(target, rs.next_free_slot);
    rs.level_cursor[at(rs.depth + 1)] = static_cast<std::int16_t>(rs.next_free_slot - 1);
    rs.next_free_slot = static_cast<std::int16_t>(rs.next_free_slot + n + 1);
    rs.level_last[at(rs.depth + 1)] = static_cast<std::int16_t>(rs.next_free_slot - 2);
    return;
  }
}

// Judges the position after an attacking stone. Leaving the result untouched keeps it open, so the
// defender's replies are read next.
void GoEngine::rate_attacker_move(Point target, Point move) {
  auto& rs = reader_state;
  const auto& g = game_state;
  std::int16_t& result = rs.node_result[at(rs.current_node)];
  const Point head = g.string_head[move];
  if (rs.collect_candidates) {
    add_reader_candidate(move);
    if (g.string_liberties[head] <= 2) collect_capture_candidates(move);
  }
  if (g.string_liberties[head] == 0) {
    result = STATUS_LIVES;  // the move was suicide
    return;
  }
  if (evaluation_state.last_ko_point != NO_POINT && rs.attacker_colour == BLACK) {
    result = STATUS_LIVES;  // black's ko captures never kill
    return;
  }
  // At low levels only the first attack and its answer are read; and no line may run
  // past the stack (two more depths of at most three replies each).
  const bool stack_full = rs.depth + 2 >= READER_DEPTH_CAPACITY || rs.next_free_slot + 8 >= READER_SLOT_CAPACITY;
  // A line cut off here counts for the defender, so an unread attack is not reported as a capture.
  // The 8 slots are two depths of three replies with one separating slot each.
  if ((g.play_level <= 20 && rs.depth >= 3) || stack_full) {
    result = STATUS_LIVES;
    return;
  }
  // The attacking string can itself be captured on its last liberty. If that is not also the
  // target's remaining liberty, it becomes an extra reply for the defender.
  if (g.string_liberties[head] == 1) {
    list_string_liberties_second(head);
    list_string_liberties(g.string_head[target]);
    const Point y = liberty_lists.second_liberty_list[1];
    if (y != liberty_lists.liberty_list[1]) rs.pending_capture_point = y;
  }
}

// Judges the position after a defending stone by the target's liberties: none or one dies, three
// or more lives. With exactly two the result stays open unless a capture elsewhere saves the
// string.
void GoEngine::rate_defender_move(Point target, Point move) {
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  std::int16_t& result = rs.node_result[at(rs.current_node)];
  if (rs.collect_candidates) add_reader_candidate(move);
  if (evaluation_state.last_ko_point != NO_POINT && rs.target_colour == BLACK) {
    result = STATUS_DIES;  // black's ko captures never save
    return;
  }
  const Point head = g.string_head[target];
  const std::int16_t liberties = g.string_liberties[head];
  if (liberties == 0) {
    result = STATUS_DIES;
    return;
  }
  if (liberties == 1) {
    result = STATUS_DIES;
    list_string_liberties(head);
    if (rs.collect_candidates) add_reader_candidate(liberty_lists.liberty_list[1]);
    return;
  }
  if (liberties >= 3) {
    result = STATUS_LIVES;
    return;
  }
  list_string_liberties(head);
  const Point l1 = liberty_lists.liberty_list[1], l2 = liberty_lists.liberty_list[2];
  // The walk goes on after a saving capture is found, so that weak attacker strings further along
  // still add their candidates.
  for (Point s = head; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[at(d)]);
      if (b.board[n] != rs.attacker_colour) continue;
      const Point enemy = g.string_head[n];
      if (rs.collect_candidates && g.string_liberties[enemy] <= 2) collect_capture_candidates(n);
      if (g.string_liberties[enemy] == 1) {
        list_string_liberties_second(enemy);
        const Point y = liberty_lists.second_liberty_list[1];
        // An attacker string whose last liberty is not one of the target's two can still be
        // captured after the attacker fills one of them, so the target lives.
        if (y != l1 && y != l2) result = STATUS_LIVES;
      }
    }
  }
}

// Reads each string once per side to move and writes the answers to all its stones. The cleared
// own status marks a string as unread, so later stones of a finished string are skipped.
void GoEngine::assess_all_strings() {
  auto& b = board_state;
  const auto& g = game_state;
  b.string_status_own.fill_range(b.first_point, b.last_point, 0);
  b.string_status_opp.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t colour = b.board[p];
    if ((colour != BLACK && colour != WHITE) || b.string_status_own[p] != 0) continue;
    const Point point = static_cast<Point>(p);
    const Colour other = static_cast<Colour>(3 - colour);
    std::int16_t own = read_capture(point, colour);
    std::int16_t opp = read_capture(point, other);
    // The second reader is asked only where the shallow one finds no capture; a string found dead
    // here keeps that answer.
    if (own == STATUS_LIVES) own = read_string_status(point, colour);
    if (opp == STATUS_LIVES) opp = read_string_status(point, other);
    // The ko mark overrides both readings, whatever they found.
    if (evaluation_state.ko_string_mark[p]) own = opp = STATUS_LIVES;
    for (Point s = g.string_head[p]; s != 0; s = g.string_next[s]) {
      b.string_status_own[s] = static_cast<std::uint8_t>(own);
      b.string_status_opp[s] = static_cast<std::uint8_t>(opp);
    }
  }
  // Runs last because it starts from the finished statuses and can only turn a string's status
  // with the opponent to move into dead.
  double_threat_pass();
}

// A white cut that threatens two black strings at once: when black saves the one in
// more danger, white captures the other, so both count as dead.
void GoEngine::double_threat_pass() {
  auto& b = board_state;
  const auto& g = game_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY) continue;
    Point heads[2] = {0, 0}, points[2] = {0, 0};
    std::int16_t liberties[2] = {0, 0};
    int found = 0;
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(p + b.dir_offset[at(d)]);
      if (b.board[n] != BLACK) continue;
      const Point h = g.string_head[n];
      const std::int16_t l = g.string_liberties[h];
      // Strings outside 2 to 4 liberties, and those already dead with white to move, are passed
      // over and do not count towards the two. Marks made at an earlier cut therefore affect later
      // cuts.
      if (l < 2 || l > 4 || b.string_status_opp[n] == STATUS_DIES) continue;
      if ((found >= 1 && heads[0] == h) || (found >= 2 && heads[1] == h)) continue;
      if (found < 2) {
        heads[found] = h;
        points[found] = n;
        liberties[found] = l;
      }
      ++found;
    }
    // Exactly two different strings are needed, at least one with 2 liberties so that the cut puts
    // it in atari. With 3 and 2 liberties the second is the threatened one, which the choice below
    // relies on.
    if (found != 2 || (liberties[0] >= 3 && liberties[1] >= 3)) continue;

    const Point cut = static_cast<Point>(p);
    // The stones to mark, gathered while the trial stones stand: the saved string
    // with every string its escaping stone joined, and the second target.
    std::array<Point, BOARD_POINTS> doomed{};
    std::size_t doomed_count = 0;
    put_stone(WHITE, cut);
    if (g.string_liberties[g.string_head[cut]] > 1 && has_shared_atari_neighbour(heads[0], heads[1]) == 0) {
      const int threatened = liberties[0] == 2 ? 0 : 1;
      const int second = 1 - threatened;
      // Must follow the shared neighbour test, which refills liberty_list. The cut has left this
      // string a single liberty, so the first entry is its escape.
      list_string_liberties(heads[threatened]);
      const Point escape = liberty_lists.liberty_list[1];
      put_stone(BLACK, escape);
      if (g.string_liberties[g.string_head[escape]] >= 2 &&
          (read_capture(points[second], WHITE) == STATUS_DIES ||
           read_string_status(points[second], WHITE) == STATUS_DIES)) {
        // Heads are read again because the escape stone may have joined strings. If it joined both
        // targets, the two heads are equal and the stones are gathered once.
        const Point saved = g.string_head[escape];
        const Point other = g.string_head[points[second]];
        for (Point s = saved; s != 0; s = g.string_next[s]) doomed[doomed_count++] = s;
        if (other != saved) {
          for (Point s = other; s != 0; s = g.string_next[s]) doomed[doomed_count++] = s;
        }
      }
      take_back_stone();
    }
    take_back_stone();
    // Marked once the trial stones are gone, on the stones that remain, so that no
    // mark lands on an empty point.
    for (std::size_t i = 0; i < doomed_count; ++i) {
      // The gathered stones include the escape stone, whose point is empty again by now; the
      // colour test leaves it out.
      if (b.board[doomed[i]] == BLACK) b.string_status_opp[doomed[i]] = STATUS_DIES;
    }
  }
}

// Tells whether one white string in atari, of at least two stones, touches both black strings;
// capturing it would relieve both at once. It collects such strings around the first head without
// duplicates, then looks for one of them around the second. Both liberty listings overwrite
// liberty_list.
std::int16_t GoEngine::has_shared_atari_neighbour(Point head_a, Point head_b) {
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  list_liberties_and_atari(head_a);
  if (!liberty_lists.enemy_in_atari) return 0;
  list_liberties_and_atari(head_b);
  if (!liberty_lists.enemy_in_atari) return 0;
  int count = 0;
  for (Point s = head_a; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[at(d)]);
      if (b.board[n] != WHITE) continue;
      const Point h = g.string_head[n];
      if (g.string_liberties[h] != 1 || g.string_size[h] <= 1) continue;
      bool listed = false;
      for (int i = 1; i <= count && !listed; ++i) listed = rs.shared_atari_heads[at(i)] == h;
      if (!listed) {
        ENGINE_CHECK(count < BOARD_POINTS);
        rs.shared_atari_heads[at(++count)] = h;
      }
    }
  }
  for (Point s = head_b; s != 0; s = g.string_next[s]) {
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(s + b.dir_offset[at(d)]);
      if (b.board[n] != WHITE) continue;
      const Point h = g.string_head[n];
      // Size needs no test here, since only strings of two or more stones were collected.
      if (g.string_liberties[h] != 1) continue;
      for (int i = 1; i <= count; ++i) {
        if (rs.shared_atari_heads[at(i)] == h) return 1;
      }
    }
  }
  return 0;
}

// The unit's first listed stone speaks for the whole unit, so the per-stone statuses must be
// assessed before this copy. Units count from 1 up to and including unit_count, hence the strict
// capacity check.
void GoEngine::copy_string_status_to_units() {
  const auto& b = board_state;
  const auto& units = unit_table;
  auto& t = unit_tactics;
  ENGINE_CHECK(units.unit_count < UNIT_CAPACITY);
  for (int u = 1; u <= units.unit_count; ++u) {
    const Point s = units.unit_stones[at(units.unit_first_stone[at(u)])];
    t.unit_tactical_own[at(u)] = b.string_status_own[s];
    t.unit_tactical_opp[at(u)] = b.string_status_opp[s];
    t.unit_tactical_ko[at(u)] = evaluation_state.ko_string_mark[s];
  }
}

}  // namespace go
