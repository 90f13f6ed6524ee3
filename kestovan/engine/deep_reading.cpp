// The deep tactical reader: settles the strings that the shallow reader calls safe,
// with wider, ordered move lists on both sides and a defender that may pass.
#include <algorithm>

#include "kestovan/engine/go_engine.h"

namespace go {

// Entries are 1-based: the count goes up before the store, so slot 0 stays unused. Move and score
// share one index, which sort_move_list relies on when it swaps both.
void GoEngine::append_move(std::int16_t move, std::int16_t score) {
  auto& rk = reading_stack;
  ENGINE_CHECK(rk.move_list_count < MOVE_LIST_CAPACITY);
  ++rk.move_list_count;
  rk.move_list[at(rk.move_list_count)] = move;
  rk.move_score[at(rk.move_list_count)] = score;
}

// Settles the easy cases from liberty counts, then lists the first moves and walks the move tree
// with an explicit stack instead of recursion. Each trial stone is taken back on the way, so the
// board ends as it began. The answer is the fate of the string on point when side_to_move plays
// first.
std::int16_t GoEngine::read_string_status(Point point, Colour side_to_move) {
  auto& rk = reading_stack;
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  if (g.play_level <= 50) return STATUS_LIVES;
  rk.target_point = point;
  rk.depth = 0;  // the first list is that of depth 1
  if (b.board[point] == EMPTY) return STATUS_DIES;
  const Point head = g.string_head[point];
  if (g.string_liberties[head] >= 4) return STATUS_LIVES;
  rk.target_colour = b.board[point];
  rk.attacker_colour = static_cast<std::int16_t>(3 - rk.target_colour);
  rk.read_result = 0;
  const bool defender_moves = side_to_move == rk.target_colour;
  // The defender's turns fall on odd depths when it starts and on even depths otherwise;
  // is_branching_exceeded steps through them by two from here.
  rk.defender_first = defender_moves ? 1 : 2;
  list_liberties_and_atari(head);
  const std::int16_t liberties = g.string_liberties[head];
  if (liberties == 0) return STATUS_DIES;
  // With three liberties only the attacker's first move needs reading, and with one liberty only
  // the defender's. Two liberties are read for either side.
  if (liberties == 3 && defender_moves) return STATUS_LIVES;
  if (liberties == 1 && !defender_moves) return STATUS_DIES;

  rk.move_list_count = 0;
  if (!defender_moves && liberties == 3) {
    const auto first_three = liberty_lists.liberty_list;
    for (int i = 1; i <= 3; ++i) append_move(first_three[at(i)], 0);
    order_attack_moves();
  } else {
    if (!defender_moves) {
      next_reader_stamp();
      rs.reader_candidate_count = 0;
      collect_capture_candidates(point);
      collect_diagonal_candidates(point);
    } else {
      read_capture(point, static_cast<Colour>(rk.attacker_colour));  // for its candidates
    }
    for (int i = 1; i <= rs.reader_candidate_count; ++i) {
      const Point c = rs.reader_candidates[at(i)];
      if (b.board[c] == EMPTY) append_move(c, 0);
    }
    if (defender_moves) {
      order_defence_moves();
    } else {
      order_attack_moves();
    }
  }
  // Taken after the ordering, because order_defence_moves may have appended a pass that must be
  // counted too.
  const std::int16_t n = rk.move_list_count;
  if (n == 0) return defender_moves ? STATUS_DIES : STATUS_LIVES;  // nothing to play
  ENGINE_CHECK(n + 2 < READING_SLOT_CAPACITY);
  // Depth 1 fills slots 1 to n, and one slot is left free between levels. With n = 3 the moves are
  // in 1 to 3 and the next level starts at 5.
  for (int i = 1; i <= n; ++i) {
    rk.node_move[at(i)] = rk.move_list[at(i)];
    rk.node_result[at(i)] = STATUS_OPEN;
  }
  rk.side_to_move[1] = side_to_move;
  rk.branch_value[1] = rk.list_branching;
  // A cursor stands one slot before the next move to try, since run_reading_step advances it
  // before reading.
  rk.level_cursor[1] = 0;
  rk.level_last[1] = n;
  rk.depth = 1;
  rk.next_free_slot = static_cast<std::int16_t>(n + 2);
  // Each step ends in one of two ways: an open move has had its replies listed, so the walk goes
  // one level down, or the level is decided and read_result carries its answer up to the move that
  // led there.
  for (;;) {
    run_reading_step(point);
    if (!rk.level_done) {
      ++rk.depth;
      rk.side_to_move[at(rk.depth)] = static_cast<std::uint8_t>(3 - rk.side_to_move[at(rk.depth - 1)]);
    } else {
      if (--rk.depth == 0) break;
      // Gives back the slots of the finished level: two past the last move of the level now on
      // top, as when that level was first laid out.
      rk.next_free_slot = static_cast<std::int16_t>(rk.level_last[at(rk.depth)] + 2);
    }
  }
  return rk.read_result;
}

// Works through the moves of the current depth until one decides the level or one needs replies.
// An open move's stone stays on the board while the deeper level is read, and is taken back when
// the walk returns here with its result.
void GoEngine::run_reading_step(Point target) {
  auto& rk = reading_stack;
  rk.level_done = 0;
  rk.current_node = rk.level_cursor[at(rk.depth)];
  const std::uint8_t mover = rk.side_to_move[at(rk.depth)];
  const Colour replier = static_cast<Colour>(3 - mover);
  for (;;) {
    // A nonzero read_result is the answer for the move already on the board, so it is stored
    // without playing anything. Zero means that the next move is to be tried.
    if (rk.read_result != 0) {
      rk.node_result[at(rk.current_node)] = rk.read_result;
    } else {
      rk.current_node = ++rk.level_cursor[at(rk.depth)];
      const std::int16_t move = rk.node_move[at(rk.current_node)];
      rk.mover_colour = mover;
      if (move != PASS_MOVE) put_stone(mover, move);
      rk.node_result[at(rk.current_node)] =
          mover == rk.target_colour ? test_after_defender_move(target) : test_after_attacker_move(target);
    }
    const std::int16_t result = rk.node_result[at(rk.current_node)];
    // One success is enough for the mover; otherwise the last move's result stands, since all
    // earlier ones failed. An attacker whose three moves give lives, lives, dies has captured the
    // string.
    const bool decided = (mover == rk.target_colour && result == STATUS_LIVES) ||
                         (mover == rk.attacker_colour && result == STATUS_DIES) ||
                         (rk.current_node == rk.level_last[at(rk.depth)] && result != STATUS_OPEN);
    if (decided) {
      rk.level_done = 1;
      rk.read_result = result;
    }
    // A pass put no stone down, so there is none to take back; doing so would undo an earlier move
    // of the line.
    if (result != STATUS_OPEN && rk.node_move[at(rk.current_node)] != PASS_MOVE) take_back_stone();
    if (decided) return;
    // Cleared so that the next round plays a new move, and so that a deeper level does not mistake
    // an old answer for its own.
    rk.read_result = 0;
    if (result != STATUS_OPEN) continue;

    build_reply_list(replier);
    const std::int16_t n = rk.move_list_count;
    if (n == 0) {
      // The replier has nothing to play: the move stands.
      rk.read_result = replier == rk.attacker_colour ? STATUS_LIVES : STATUS_DIES;
      continue;
    }
    ENGINE_CHECK(rk.next_free_slot + n + 1 < READING_SLOT_CAPACITY);
    // The list is 1-based while the slots start at next_free_slot. Two replies from slot 5 fill 5
    // and 6, with the cursor at 4, the last slot at 6 and the next free slot at 8.
    for (int i = 0; i < n; ++i) {
      rk.node_move[at(rk.next_free_slot + i)] = rk.move_list[at(i + 1)];
      rk.node_result[at(rk.next_free_slot + i)] = STATUS_OPEN;
    }
    rk.branch_value[at(rk.depth + 1)] = rk.list_branching;
    rk.level_cursor[at(rk.depth + 1)] = static_cast<std::int16_t>(rk.next_free_slot - 1);
    rk.next_free_slot = static_cast<std::int16_t>(rk.next_free_slot + n + 1);
    rk.level_last[at(rk.depth + 1)] = static_cast<std::int16_t>(rk.next_free_slot - 2);
    return;
  }
}

// The replier's moves after an open move: every candidate that is not suicide for
// the replier, ordered and cut to the reply limits.
void GoEngine::build_reply_list(Colour replier) {
  auto& rk = reading_stack;
  auto& rs = reader_state;
  const auto& b = board_state;
  const auto& g = game_state;
  const Point target = rk.target_point;
  const Point head = g.string_head[target];
  const std::int16_t liberties = g.string_liberties[head];
  const bool attacker_replies = replier == rk.attacker_colour;
  // Tested candidates are copied first: the trial stones below do not disturb them,
  // but the ordering reads again.
  std::array<std::int16_t, BOARD_POINTS + 1> candidates{};
  int count = 0;
  // With more than two liberties the attacker simply tries each liberty of the string; no capture
  // candidates are collected.
  if (attacker_replies && liberties > 2) {
    list_string_liberties(head);
    for (int i = 1; i <= liberties; ++i) candidates[at(++count)] = liberty_lists.liberty_list[at(i)];
  } else if (!attacker_replies && take_kept_attack_reading(candidates, count)) {
    // The defender's candidates were read when the attack list was ordered.
  } else {
    if (attacker_replies) {
      next_reader_stamp();
      rs.reader_candidate_count = 0;
      collect_capture_candidates(target);
    } else {
      read_capture(target, static_cast<Colour>(rk.attacker_colour));  // for its candidates
    }
    for (int i = 1; i <= rs.reader_candidate_count; ++i) candidates[at(++count)] = rs.reader_candidates[at(i)];
  }
  const Colour stone_colour =
      attacker_replies ? static_cast<Colour>(rk.attacker_colour) : static_cast<Colour>(rk.target_colour);
  rk.move_list_count = 0;
  // Zero means that no candidate was empty; then the list does stay empty and run_reading_step
  // settles the move.
  Point last_tested = 0;
  for (int i = 1; i <= count; ++i) {
    const Point c = candidates[at(i)];
    if (b.board[c] != EMPTY) continue;
    last_tested = c;
    put_stone(stone_colour, c);
    // Liberties are counted with the trial stone in place, for the whole string it joins.
    const bool keep = g.string_liberties[g.string_head[c]] >= 1;
    take_back_stone();
    if (keep) append_move(c, 0);
  }
  // A list is never left empty: the last point tested goes in even if it is suicide.
  if (rk.move_list_count == 0 && last_tested != 0) append_move(last_tested, 0);
  if (attacker_replies) {
    order_attack_moves();
    // The cut follows the ordering, so the best scores survive. The attacker gets two replies at
    // shallow depths and a single one further down.
    rk.move_list_count = std::min<std::int16_t>(rk.move_list_count, rk.depth < ATTACK_REPLY_DEPTH ? 2 : 1);
  } else {
    order_defence_moves();
    rk.move_list_count = std::min<std::int16_t>(rk.move_list_count, DEFENCE_REPLY_LIMIT);
  }
}

// Judges the position with the attacker's stone just played. Attack lists hold no pass, so the
// move can be used as a board point directly.
std::int16_t GoEngine::test_after_attacker_move(Point) {
  const auto& rk = reading_stack;
  const auto& g = game_state;
  const Point move = rk.node_move[at(rk.current_node)];
  if (g.string_liberties[g.string_head[move]] == 0) return STATUS_LIVES;
  // No line may run past the stack: the next two depths need a defender list and an
  // attacker list. This holds even along a line of white ko captures.
  if (rk.depth + 2 >= READING_DEPTH_CAPACITY ||
      rk.next_free_slot + (DEFENCE_REPLY_LIMIT + 1) + 3 >= READING_SLOT_CAPACITY) {
    return STATUS_LIVES;
  }
  // Ko is settled in white's favour: a ko capture by black fails at once, while one by white is
  // read on. The defender's test follows the same rule.
  if (evaluation_state.last_ko_point != NO_POINT) return rk.attacker_colour == BLACK ? STATUS_LIVES : STATUS_OPEN;
  // A line still undecided at the limit counts as a failed attack.
  if (rk.depth >= READING_DEPTH_LIMIT || rk.current_node >= READING_DEPTH_LIMIT) return STATUS_LIVES;
  return STATUS_OPEN;
}

// The order matters: a pass is no board point and must leave before any lookup, and a white ko
// capture stays open even if the string has one liberty, which would otherwise be fatal with the
// attacker to move.
std::int16_t GoEngine::test_after_defender_move(Point target) {
  const auto& rk = reading_stack;
  const auto& g = game_state;
  const Point move = rk.node_move[at(rk.current_node)];
  if (move == PASS_MOVE) return STATUS_OPEN;
  if (evaluation_state.last_ko_point != NO_POINT) return rk.target_colour == WHITE ? STATUS_OPEN : STATUS_DIES;
  const std::int16_t liberties = g.string_liberties[g.string_head[target]];
  if (liberties <= 1) return STATUS_DIES;
  if (g.string_liberties[g.string_head[move]] == 0) return STATUS_DIES;
  if (liberties >= 4) return STATUS_LIVES;
  // Once the defender has had enough good choices along this line, the string is taken to live
  // without further reading.
  if (is_branching_exceeded()) return STATUS_LIVES;
  return STATUS_OPEN;
}

std::int16_t GoEngine::is_branching_exceeded() const {
  const auto& rk = reading_stack;
  int sum = 0;
  // Only the defender's levels are added. At depth 5 with defender_first 1 these are depths 1, 3
  // and 5; the attacker's lists are skipped.
  for (int d = rk.defender_first; d <= rk.depth; d += 2) sum += rk.branch_value[at(d)];
  return sum >= BRANCHING_LIMIT ? 1 : 0;
}

// Tries each liberty as an extension and returns 100 plus the change from the present count to the
// best one reached. From two liberties to at most three gives 101.
std::int16_t GoEngine::compute_liberty_gain(Point point) {
  const auto& g = game_state;
  const Point head = g.string_head[point];
  const std::int16_t n = g.string_liberties[head];
  const Colour colour = board_state.board[point];
  list_string_liberties(head);
  const auto liberties = liberty_lists.liberty_list;
  int best = 0;
  for (int i = 1; i <= n; ++i) {
    put_stone(colour, liberties[at(i)]);
    best = std::max<int>(best, g.string_liberties[g.string_head[point]]);
    take_back_stone();
  }
  list_liberties_and_atari(g.string_head[point]);
  // An enemy string in atari is valued as if the best extension reached four liberties, so two
  // liberties give 102.
  if (best < 4 && liberty_lists.enemy_in_atari) return static_cast<std::int16_t>(104 - n);
  return static_cast<std::int16_t>(best + 100 - n);
}

// Appends the candidates stored for the attacker's last move and returns true, or leaves the list
// untouched and returns false, so that the caller reads afresh. Moves beyond the storage limits,
// suicides and lists of one move have nothing stored.
bool GoEngine::take_kept_attack_reading(std::array<std::int16_t, BOARD_POINTS + 1>& candidates, int& count) {
  const auto& rk = reading_stack;
  if (!rk.keep_attack_readings) return false;
  // The attacker's move just played came from the list of this depth, ordered in the
  // position it was played from.
  const KeptAttackReadings& kept = rk.kept_attack_readings[at(rk.depth)];
  const std::int16_t move = rk.node_move[at(rk.current_node)];
  for (int k = 0; k < kept.count; ++k) {
    if (kept.move[at(k)] != move) continue;
    for (int i = 0; i < kept.candidate_count[at(k)]; ++i) candidates[at(++count)] = kept.candidates[at(k)][at(i)];
    return true;
  }
  return false;
}

// Scores each move by playing it: the fewer candidates the reader then finds and the less the
// string can gain, the higher it ranks. Three candidates give 497, equal liberties take off 1, a
// gain of 101 leaves 395, and touching the target's colour makes 397.
void GoEngine::order_attack_moves() {
  auto& rk = reading_stack;
  const auto& b = board_state;
  const auto& g = game_state;
  rk.list_branching = 99;
  // This list is played at the next depth; what an older list of that depth kept goes.
  KeptAttackReadings* kept =
      rk.depth + 1 < READING_DEPTH_CAPACITY ? &rk.kept_attack_readings[at(rk.depth + 1)] : nullptr;
  // Emptied before the early return, so that a list of one move cannot leave an older list's
  // readings in force.
  if (kept != nullptr) kept->count = 0;
  if (rk.move_list_count <= 1) return;
  const Point target = rk.target_point;
  const Colour attacker = static_cast<Colour>(rk.attacker_colour);
  const std::uint8_t defender = static_cast<std::uint8_t>(rk.target_colour);
  list_liberties_and_atari(g.string_head[target]);
  const bool atari_before = liberty_lists.enemy_in_atari != 0;
  for (int i = 1; i <= rk.move_list_count; ++i) {
    const Point move = rk.move_list[at(i)];
    put_stone(attacker, move);
    int score = 0;
    const std::int16_t own = g.string_liberties[g.string_head[move]];
    if (own != 0) {
      read_capture(target, attacker);
      const auto& rs = reader_state;
      score = 500 - rs.reader_candidate_count;
      if (kept != nullptr && kept->count < KEPT_ATTACK_MOVES && rs.reader_candidate_count <= KEPT_ATTACK_CANDIDATES) {
        const auto k = at(kept->count++);
        kept->move[k] = move;
        kept->candidate_count[k] = rs.reader_candidate_count;
        for (int c = 0; c < rs.reader_candidate_count; ++c)
          kept->candidates[k][at(c)] = rs.reader_candidates[at(c + 1)];
      }
      const std::int16_t theirs = g.string_liberties[g.string_head[target]];
      if (own == theirs) score -= 1;
      if (own < theirs) score -= 3;
    }
    if (atari_before) {
      list_liberties_and_atari(g.string_head[target]);
      // Rewards a move that ends the atari on the attacker's stones around the string.
      if (!liberty_lists.enemy_in_atari) score += 50;
    }
    // Measured with the attacking stone still down, so it is what the defender could gain in
    // answer to it.
    score -= compute_liberty_gain(target);
    take_back_stone();
    bool next_to_target_colour = false;
    for (int d = 0; d < 4; ++d) next_to_target_colour |= b.board[move + b.dir_offset[at(d)]] == defender;
    if (string_in_atari_next_to(move, defender)) score += 1;
    if (next_to_target_colour) score += 2;
    rk.move_score[at(i)] = static_cast<std::int16_t>(score);
  }
  sort_move_list();
}

// Ranks moves by the liberties they leave the string, and sets the branching that
// is_branching_exceeded adds up. Moves leaving 3, 2 and 1 liberties, the second beside an enemy
// string in atari, score 100, 50 and 1 with a branching of 20.
void GoEngine::order_defence_moves() {
  auto& rk = reading_stack;
  const auto& g = game_state;
  rk.list_branching = 0;
  // A list of one move is neither scored, sorted nor given a pass, and adds nothing
  // to the defender's branching.
  if (rk.move_list_count <= 1) return;
  const Point target = rk.target_point;
  const Colour defender = static_cast<Colour>(rk.target_colour);
  const std::uint8_t attacker = static_cast<std::uint8_t>(rk.attacker_colour);
  for (int i = 1; i <= rk.move_list_count; ++i) {
    const Point move = rk.move_list[at(i)];
    put_stone(defender, move);
    const std::int16_t liberties = g.string_liberties[g.string_head[target]];
    take_back_stone();
    std::int16_t score = liberties >= 3 ? 100 : liberties;
    if (score == 100) {
      rk.list_branching = static_cast<std::int16_t>(rk.list_branching + 10);
    } else if (string_in_atari_next_to(move, attacker)) {
      score = 50;
      rk.list_branching = static_cast<std::int16_t>(rk.list_branching + 10);
    }
    rk.move_score[at(i)] = score;
  }
  // With no strong move the plain number of moves counts instead, taken before a pass is added and
  // before the caller cuts the list.
  if (rk.list_branching == 0) rk.list_branching = rk.move_list_count;
  const Point head = g.string_head[target];
  if (g.string_liberties[head] == 2) {
    list_string_liberties(head);
    const Point extensions[2] = {liberty_lists.liberty_list[1], liberty_lists.liberty_list[2]};
    int self_ataris = 0;
    for (const Point e : extensions) {
      put_stone(defender, e);
      self_ataris += g.string_liberties[g.string_head[target]] == 1;
      take_back_stone();
    }
    // When both extensions leave one liberty, passing may be better than either. Its 99 puts it
    // behind moves that reach three liberties and ahead of all others.
    if (self_ataris == 2) append_move(PASS_MOVE, 99);
  }
  sort_move_list();
}

// Exchanges neighbours until the scores run from high to low. The strict comparison keeps equal
// scores in the order they were listed, which decides which of them survive a cut.
void GoEngine::sort_move_list() {
  auto& rk = reading_stack;
  if (rk.move_list_count <= 1) return;
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int i = 1; i < rk.move_list_count; ++i) {
      if (rk.move_score[at(i)] < rk.move_score[at(i + 1)]) {
        std::swap(rk.move_score[at(i)], rk.move_score[at(i + 1)]);
        std::swap(rk.move_list[at(i)], rk.move_list[at(i + 1)]);
        exchanged = true;
      }
    }
  }
}

}  // namespace go
