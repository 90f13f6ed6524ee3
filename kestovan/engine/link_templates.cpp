// Link templates: for every point and colour with stone influence, how firmly a stone
// there is linked to each point of the 7x7 window around it; and the cutting points
// between three strings of one colour.
#include <algorithm>
#include <cstring>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/pattern_window.h"

namespace go {

void GoEngine::layout_link_templates() {
  auto& lt = link_templates;
  const auto& b = board_state;
  lt.template_offset.fill_points(-1);
  std::int32_t next = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (!is_board_point(static_cast<Point>(p))) continue;
    for (int c = BLACK; c <= WHITE; ++c) {
      ENGINE_CHECK(next + TEMPLATE_CELLS <= TEMPLATE_AREA_CAPACITY);
      lt.template_offset[c][p] = next;
      next += TEMPLATE_CELLS;
    }
  }
  lt.template_bytes_in_use = next;
  std::fill(lt.template_area.begin(), lt.template_area.end(), 0);
}

std::uint8_t GoEngine::link_at(Colour colour, Point point, Point target) const {
  const auto& b = board_state;
  const std::int32_t base = link_templates.template_offset[colour][point];
  if (base < 0 || !is_board_point(target)) return 0;
  const int dx = b.point_x[target] - b.point_x[point];
  const int dy = b.point_y[target] - b.point_y[point];
  if (dx < -3 || dx > 3 || dy < -3 || dy > 3) return 0;
  return link_templates.template_area[at(base + (dx + 3) + 7 * (dy + 3))];
}

void GoEngine::write_link(Point stone, Point partner, int value) {
  auto& lt = link_templates;
  const auto& b = board_state;
  const int dx = b.point_x[partner] - b.point_x[stone];
  const int dy = b.point_y[partner] - b.point_y[stone];
  const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 100));
  const std::int32_t from = lt.template_offset[lt.template_colour][stone];
  const std::int32_t to = lt.template_offset[lt.template_colour][partner];
  lt.template_area[at(from + (dx + 3) + 7 * (dy + 3))] = v;
  lt.template_area[at(to + (3 - dx) + 7 * (3 - dy))] = v;
}

namespace {
// The liberties of the string a stone of colour c on the empty point p would make,
// counted as put_stone counts them, when the stone captures nothing and joins at most
// one string (then they follow from its square alone); -1 otherwise.
int liberties_after_play(const GoEngine& e, Point p, Colour c) {
  const auto& b = e.board_state;
  const auto& g = e.game_state;
  Point joined = 0;
  for (int d = 0; d < 4; ++d) {
    const int n = p + b.dir_offset[at(d)];
    if (b.board[n] == 3 - c && g.string_liberties[g.string_head[n]] == 1) return -1;
    if (b.board[n] != c) continue;
    if (joined != 0 && g.string_head[n] != joined) return -1;
    joined = g.string_head[n];
  }
  int liberties = joined == 0 ? 0 : g.string_liberties[joined] - 1;
  for (int d = 0; d < 4; ++d) {
    const int n = p + b.dir_offset[at(d)];
    if (b.board[n] != EMPTY) continue;
    bool touches = false;
    for (int k = 0; k < 4 && joined != 0; ++k) {
      const int q = n + b.dir_offset[at(k)];
      touches = touches || (q != p && b.board[q] == c && g.string_head[q] == joined);
    }
    if (!touches) ++liberties;
  }
  return liberties;
}
}  // namespace

// liberties_after_play of p and c, counted once while nothing around p changes.
int GoEngine::kept_liberties_after_play(Point p, Colour c) {
  std::int16_t& kept = link_rating_cache.liberties_after_play[c][p];
  if (kept == LinkRatingCache::UNKNOWN_LIBERTIES) kept = static_cast<std::int16_t>(liberties_after_play(*this, p, c));
  return kept;
}

void GoEngine::build_link_templates() {
  auto& lt = link_templates;
  auto& rs = reach_scratch;
  auto& b = board_state;
  const auto& g = game_state;
  std::fill(lt.template_area.begin(), lt.template_area.begin() + lt.template_bytes_in_use, 0);
  check_link_rating_cache();
  link_rating_cache.in_pass = true;
  lt.dead_neighbour_mark.fill_range(b.first_point, b.last_point, 0);
  lt.libs_after_play.fill_range(b.first_point, b.last_point, 0);
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    const auto p = static_cast<Point>(pi);
    if (b.board[p] == OFF_BOARD) continue;
    for (int ci = BLACK; ci <= WHITE; ++ci) {
      const auto c = static_cast<Colour>(ci);
      rs.trial_stone_flag = 0;
      if (b.stone_influence_map[c][p] != 0) {
        bool trial = false;
        link_rating_cache.stone_reads_beyond = false;
        if (b.board[p] == EMPTY) {
          const int liberties = kept_liberties_after_play(p, c);
          link_rating_cache.stone_reads_beyond = liberties < 0;
          if (liberties >= 1 && g.play_level > 30 && link_rating_cache.ratings[at(c - 1)][at(p)].valid) {
            // The kept rating is written again without the stone on the board.
            lt.libs_after_play[c][p] = static_cast<std::uint8_t>(liberties);
            rs.trial_stone_flag = 1;
            lt.current_stone = p;
            lt.template_colour = c;
            lt.template_opponent = static_cast<std::uint8_t>(3 - c);
            rate_stone_links();
            rs.stone_was_there = 0;
            continue;
          }
          put_stone(c, p);
          lt.libs_after_play[c][p] = static_cast<std::uint8_t>(g.string_liberties[g.string_head[p]]);
          rs.trial_stone_flag = 1;
          trial = true;
        } else {
          rs.stone_was_there = 1;
        }
        if (b.board[p] == c && g.string_liberties[g.string_head[p]] >= 1) {
          lt.current_stone = p;
          lt.template_colour = c;
          lt.template_opponent = static_cast<std::uint8_t>(3 - c);
          if (g.play_level > 30) {
            rate_stone_links();
          } else {
            rate_stone_links_simple();
          }
          rs.stone_was_there = 0;
        }
        if (trial) take_back_stone();
      } else if (b.board[p] == EMPTY) {
        const int liberties = kept_liberties_after_play(p, c);
        if (liberties >= 0) {
          lt.libs_after_play[c][p] = static_cast<std::uint8_t>(liberties);
        } else {
          put_stone(c, p);
          lt.libs_after_play[c][p] = static_cast<std::uint8_t>(g.string_liberties[g.string_head[p]]);
          take_back_stone();
        }
      }
    }
  }
  link_rating_cache.in_pass = false;
}

namespace {
// The partner cells an orientation's rules rate, as indices into WindowColours::cells:
// E, D, T, K, W and Z. The mirror images rate only the last four (see unmirrored).
struct PartnerCells {
  std::array<std::array<std::uint8_t, 6>, 8> cells{};
  constexpr PartnerCells() {
    constexpr int kCells[6][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < 6; ++k) {
        cells[i][k] = static_cast<std::uint8_t>(PatternWindow::cell_index(i, kCells[k][0], kCells[k][1]));
      }
    }
  }
};
constexpr PartnerCells kPartnerCells;

// Whether orientation i of the window holds an own stone on a cell its rules rate;
// without one the orientation writes nothing.
bool has_partner(const WindowColours& colours, int i, std::uint8_t own) {
  const auto& cells = kPartnerCells.cells[i];
  for (int k = i <= 3 ? 0 : 2; k < 6; ++k) {
    if (colours.cells[cells[k]] == own) return true;
  }
  return false;
}
}  // namespace

void GoEngine::rate_stone_links() {
  auto& lt = link_templates;
  auto& cache = link_rating_cache;
  const Point s = lt.current_stone;
  write_link(s, s, 100);
  // Only the link pass keeps ratings: it checks them against the position first.
  LinkRating& kept = cache.in_pass ? cache.ratings[at(lt.template_colour - 1)][at(s)] : cache.outside_pass;
  if (kept.valid) {
    for (int i = 0; i < kept.write_count; ++i) write_link(s, kept.writes[at(i)].partner, kept.writes[at(i)].strength);
    if (kept.dead_neighbour) lt.dead_neighbour_mark[s] = 1;
    return;
  }
  cache.recording.write_count = 0;
  cache.recording.dead_neighbour = false;
  cache.recording.reads_influence = false;
  cache.reads_beyond = !cache.in_pass || cache.stone_reads_beyond;
  WindowColours colours;
  colours.fill(*this, s);
  for (int i = 0; i < 8; ++i) {
    if (has_partner(colours, i, lt.template_colour)) rate_one_orientation(i, colours);
  }
  kept.valid = !cache.reads_beyond;
  kept.dead_neighbour = cache.recording.dead_neighbour;
  kept.reads_influence = cache.recording.reads_influence;
  kept.write_count = cache.recording.write_count;
  std::copy_n(cache.recording.writes.begin(), kept.write_count, kept.writes.begin());
  if (cache.in_pass && kept.valid && shows_link_reference(s, kept.reads_influence)) {
    cache.reference_ratings[at(lt.template_colour - 1)][at(s)] = kept;
  }
}

namespace {
// Whether what the kept ratings read of point p (its board code, string, liberties,
// own-string status and cut mark; the influence maps) is as notes hold it; with keep,
// notes then hold the position's. Inlined: each pass calls it for every point.
struct CellComparison {
  bool same = true;
  bool same_influence = true;
};
[[gnu::always_inline]] inline CellComparison compare_link_cell(const GoEngine& e, LinkCellNotes& notes, Point p,
                                                               bool keep) {
  const auto& b = e.board_state;
  const auto& g = e.game_state;
  const auto& influence = b.stone_influence_map;
  const std::uint8_t code = b.board[p];
  const bool stone = code == BLACK || code == WHITE;
  const std::int16_t head = stone ? g.string_head[p] : std::int16_t{0};
  const std::int16_t liberties = stone ? g.string_liberties[head] : std::int16_t{0};
  const std::uint8_t cut = e.link_templates.cut_mark[p] != 0 ? 1 : 0;
  CellComparison result;
  result.same = notes.board[p] == code && notes.string_head[p] == head && notes.string_liberties[p] == liberties &&
                notes.string_status_own[p] == b.string_status_own[p] && notes.cut[p] == cut;
  result.same_influence =
      notes.influence[BLACK][p] == influence[BLACK][p] && notes.influence[WHITE][p] == influence[WHITE][p];
  if (keep && !(result.same && result.same_influence)) {
    notes.board[p] = code;
    notes.string_head[p] = head;
    notes.string_liberties[p] = liberties;
    notes.string_status_own[p] = b.string_status_own[p];
    notes.cut[p] = cut;
    notes.influence[BLACK][p] = influence[BLACK][p];
    notes.influence[WHITE][p] = influence[WHITE][p];
  }
  return result;
}

// Calls visit for every board point within reach lines of p.
template <typename Visit>
void for_each_point_near(const GoEngine& e, Point p, int reach, Visit visit) {
  const auto& b = e.board_state;
  const int x = b.point_x[p], y = b.point_y[p], n = b.board_size;
  for (int qy = std::max(1, y - reach); qy <= std::min(n, y + reach); ++qy) {
    for (int qx = std::max(1, x - reach); qx <= std::min(n, x + reach); ++qx) visit(e.point_at(qx, qy));
  }
}
}  // namespace

// Drops the kept ratings of every stone whose 9x9 square changed since the last pass,
// and notes the position for the next one.
void GoEngine::check_link_rating_cache() {
  auto& cache = link_rating_cache;
  const auto& b = board_state;
  const bool afresh = !cache.noted || cache.board_size != b.board_size;
  if (afresh) {
    for (auto& colour : cache.ratings) {
      for (auto& rating : colour) rating.valid = false;
    }
    for (const Colour c : {BLACK, WHITE}) cache.liberties_after_play[c].fill_points(LinkRatingCache::UNKNOWN_LIBERTIES);
  }
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    const auto p = static_cast<Point>(pi);
    const auto [same, same_influence] = compare_link_cell(*this, cache.notes, p, true);
    if ((same && same_influence) || b.board[p] == OFF_BOARD) continue;
    for_each_point_near(*this, p, same ? 2 : 4, [&, same = same](Point q) {
      for (auto& colour : cache.ratings) {
        LinkRating& rating = colour[at(q)];
        if (!same || rating.reads_influence) rating.valid = false;
      }
      if (!same) {
        cache.liberties_after_play[BLACK][q] = LinkRatingCache::UNKNOWN_LIBERTIES;
        cache.liberties_after_play[WHITE][q] = LinkRatingCache::UNKNOWN_LIBERTIES;
      }
    });
  }
  cache.noted = true;
  cache.board_size = b.board_size;
  compare_with_link_reference(afresh);
  for (int c = 0; c < 2; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      LinkRating& rating = cache.ratings[at(c)][at(p)];
      const LinkRating& reference = cache.reference_ratings[at(c)][at(p)];
      if (!rating.valid && reference.valid && shows_link_reference(static_cast<Point>(p), reference.reads_influence)) {
        rating = reference;
      }
    }
  }
}

// Notes where the position differs from the reference; a position that differs on the
// board on more than a few points, or a pass that rates every stone afresh, makes the
// position the reference itself.
void GoEngine::compare_with_link_reference(bool afresh) {
  auto& cache = link_rating_cache;
  const auto& b = board_state;
  int moved = 0;
  for (int p = b.first_point; p <= b.last_point && cache.reference_noted; ++p) {
    if (cache.reference.board[p] != b.board[p]) ++moved;
  }
  const bool renew = afresh || !cache.reference_noted || moved > 4;
  if (renew) {
    for (auto& colour : cache.reference_ratings) {
      for (auto& rating : colour) rating.valid = false;
    }
    cache.reference_noted = true;
  }
  cache.reference_differs.fill_points(0);
  auto mark = [&](Point p, int reach, std::uint8_t flag) {
    for_each_point_near(*this, p, reach, [&](Point q) {
      auto& differs = cache.reference_differs[q];
      differs = static_cast<std::uint8_t>(differs | flag);
    });
  };
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    const auto p = static_cast<Point>(pi);
    const auto [same, same_influence] = compare_link_cell(*this, cache.reference, p, renew);
    if (renew || b.board[p] == OFF_BOARD) continue;
    if (!same) mark(p, 4, LinkRatingCache::REFERENCE_SQUARE_DIFFERS);
    if (!same_influence) mark(p, 2, LinkRatingCache::REFERENCE_INFLUENCE_DIFFERS);
  }
}

// Whether the square a kept rating of a stone on p reads (its 9x9 square, and the
// influence maps within two lines when it read them) shows what the reference shows.
bool GoEngine::shows_link_reference(Point p, bool reads_influence) const {
  const std::uint8_t differs = link_rating_cache.reference_differs[p];
  return (differs & LinkRatingCache::REFERENCE_SQUARE_DIFFERS) == 0 &&
         (!reads_influence || (differs & LinkRatingCache::REFERENCE_INFLUENCE_DIFFERS) == 0);
}

namespace {
// A rule's answer when it makes no link: no cell is written, so a link that another
// orientation gave the same partner stands.
constexpr int kNoLink = -1;

// Knight's-move strength by the enemy stones beside its two sides, m beyond the
// move and p behind it: fewer stones cut it less, and stones on one side less than
// stones on both.
int knight_strength_by_enemies(int m, int p, Colour colour) {
  const int more = std::max(m, p), fewer = std::min(m, p);
  if (more + fewer == 0) return 100;
  if (more + fewer == 1) return colour == BLACK ? 67 : 80;
  if (more == 1 && fewer == 1) return 50;
  if (more == 2 && fewer == 0) return 60;
  if (more == 3 && fewer == 0) return 50;
  if (more == 2 && fewer == 1) return 30;
  if (more == 3 && fewer == 1) return 20;
  if (more == 2 && fewer == 2) return 5;
  return 0;
}

// The shape rules of one orientation of the rated stone's window, one rule a member.
// Each rule answers the strength of its link, or kNoLink; the caller writes it.
// Cells are named as from the stone at (0,0): E (1,0), D (1,1), S (0,1), N (0,-1),
// A (1,-1), A2 (2,-1), T (2,0), K (2,1), W (3,0), Z (3,1).
class OrientationRules {
 public:
  OrientationRules(GoEngine& engine, int orientation, WindowColours& colours)
      : e_(engine),
        colours_(colours),
        orientation_(orientation),
        stone_(engine.link_templates.current_stone),
        own_colour_(static_cast<Colour>(engine.link_templates.template_colour)),
        enemy_colour_(static_cast<Colour>(engine.link_templates.template_opponent)),
        trial_(engine.reach_scratch.trial_stone_flag != 0),
        w_(engine, stone_, orientation, &colours),
        stone_libs_(libs(stone_)),
        capped_libs_(std::min(stone_libs_, 6)),
        e_pt_(w_.point(1, 0)) {}

  const PatternWindow& window() const { return w_; }
  Point stone() const { return stone_; }
  int stone_libs() const { return stone_libs_; }
  bool own(int dx, int dy) const { return w_.is(dx, dy, own_colour_); }
  bool enemy(int dx, int dy) const { return w_.is(dx, dy, enemy_colour_); }
  // Only the first four orientations rate the touching partners and the open jump:
  // the mirror images would find the same partners again.
  bool unmirrored() const { return orientation_ <= 3; }

  // Partner E. A trial stone joins E's string; the join links only when the joined
  // string survives the opponent moving first, unless E's string was lost anyway.
  int adjacent_link() {
    if (!trial_) return 100;
    if (e_.board_state.string_status_own[e_pt_] == STATUS_DIES) {
      e_.link_templates.dead_neighbour_mark[stone_] = 1;
      e_.link_rating_cache.recording.dead_neighbour = true;
      return 100;
    }
    return read_e(enemy_colour_) == STATUS_LIVES ? 100 : kNoLink;
  }

  // Partner D, with E and S not own. Two open points make it solid unless one of them
  // is a working cut (a trial stone is not yet cut); otherwise the diagonal test reads.
  int diagonal_link() {
    const Point d_pt = w_.point(1, 1), s_pt = w_.point(0, 1);
    const auto& cut = e_.link_templates.cut_mark;
    if (w_.empty(1, 0) && w_.empty(0, 1) && (trial_ || (cut[e_pt_] == 0 && cut[s_pt] == 0))) return 100;
    e_.link_rating_cache.reads_beyond = true;
    return e_.rate_diagonal_link(stone_, d_pt, e_pt_, s_pt);
  }

  // Partner T over the gap E: open, or with an enemy stone cutting on E. Kept in the
  // caller: left to itself the compiler calls it, which costs the hot rating a frame.
  [[gnu::always_inline]] int one_space_jump_link() {
    const int partner_libs = libs(w_.point(2, 0));
    if (w_.empty(1, 0)) return open_jump_link(partner_libs);
    if (enemy(1, 0)) return cut_jump_link(partner_libs);
    return kNoLink;
  }

  // Partner K, E blocked neither by an enemy stone nor by the edge.
  int knights_move_link() {
    const int partner_libs = libs(w_.point(2, 1));
    const int line_e = w_.line_min(1, 0), line_d = w_.line_min(1, 1);
    const bool open = w_.empty(1, 1) && w_.empty(1, 0);
    if (!enemy(0, 1) && open && !enemy(2, 0) && partner_libs > 2) {
      return open_knight_link(partner_libs, line_e, line_d);
    }
    // An enemy stone on one side still leaves the move along the edge usable.
    if (line_e == 1 && line_d == 2 && open && enemy(0, 1) && !enemy(2, 0) && stone_libs_ >= 3 && !enemy(3, 0)) {
      return partner_libs == 2 ? 50 : 65;
    }
    if (line_e == 2 && line_d == 1 && open && enemy(2, 0) && !enemy(0, 1) && partner_libs >= 3 && !enemy(-1, 1)) {
      return stone_libs_ == 2 ? 50 : 65;
    }
    return kNoLink;
  }

  // Partner W over the empty E and T with no stone beside them: as firm as the
  // weaker of the two gap points is own ground, a little firmer on the third line.
  int two_space_jump_link() {
    const int partner_libs = libs(w_.point(3, 0));
    if (!w_.empty(1, 0) || !w_.empty(2, 0) || w_.stone(1, 1) || w_.stone(2, 1) || w_.stone(1, -1) || w_.stone(2, -1) ||
        partner_libs <= 2) {
      return kNoLink;
    }
    const Point t_pt = w_.point(2, 0);
    int balance_e = balance(e_pt_), balance_t = balance(t_pt);
    const auto& line = e_.board_state.edge_line_min;
    if (line[e_pt_] == 3 && line[t_pt] == 3) {
      balance_e += 5;
      balance_t += 5;
    }
    const auto x = static_cast<std::int16_t>(std::min(balance_e, balance_t));
    return scaled(GoEngine::look_up_step_table(e_.link_templates.step_table_a.data(), x), partner_libs);
  }

  // Partner Z over the empty E, D, T and K: as firm as the better of E and K is own
  // ground. At the edge (E or K on the first line) it is firmer and enemy stones
  // beside it do not matter; away from it none may stand beside the shape.
  int large_knights_move_link() {
    const int partner_libs = libs(w_.point(3, 1));
    if (!w_.empty(1, 0) || !w_.empty(1, 1) || !w_.empty(2, 0) || !w_.empty(2, 1) || enemy(0, 1) || enemy(3, 0) ||
        partner_libs <= 2) {
      return kNoLink;
    }
    const bool edge = w_.line_min(1, 0) == 1 || w_.line_min(2, 1) == 1;
    if (!edge && (enemy(1, -1) || enemy(2, -1) || enemy(2, 2) || enemy(1, 2))) return kNoLink;
    int balance_e = balance(e_pt_), balance_k = balance(w_.point(2, 1));
    if (edge) {
      balance_e += 20;
      balance_k += 20;
    }
    const auto x = static_cast<std::int16_t>(std::max(balance_e, balance_k));
    return scaled(GoEngine::look_up_step_table(e_.link_templates.step_table_b.data(), x), partner_libs);
  }

 private:
  // read_capture_answer on E. Only a string of three or more liberties is answered
  // from the window alone; any other answer is read beyond it.
  int read_e(Colour side_to_move) {
    const std::uint8_t code = e_.board_state.board[e_pt_];
    if ((code != BLACK && code != WHITE) || libs(e_pt_) < 3) e_.link_rating_cache.reads_beyond = true;
    return e_.read_capture_answer(e_pt_, side_to_move);
  }
  int libs(Point q) const { return e_.game_state.string_liberties[e_.game_state.string_head[q]]; }
  // A strength weakened when either string is short of liberties.
  int scaled(int strength, int partner_libs) const {
    return e_.link_templates.link_scale[at(capped_libs_)][at(std::min(partner_libs, 6))] * strength / 100;
  }
  // Own minus enemy stone influence at q; a trial stone is not in the maps, so its
  // own share is added.
  int balance(Point q) const {
    e_.link_rating_cache.recording.reads_influence = true;
    const auto& influence = e_.board_state.stone_influence_map;
    int v = influence[own_colour_][q] - influence[enemy_colour_][q];
    if (trial_) v += e_.compute_pair_influence(stone_, q);
    return v;
  }

  // E empty: the open jump scaled by the enemy stones beside the gap; the jump along
  // the first line, where the enemy cannot get under it; the second-line jump with an
  // enemy stone on D, as firm as its support.
  int open_jump_link(int partner_libs) const {
    if (unmirrored() && w_.empty(1, 1) && w_.empty(1, -1) && stone_libs_ > 2 && partner_libs > 2) {
      const int n = enemy(0, 1) + enemy(2, 1) + enemy(0, -1) + enemy(2, -1);
      static constexpr int kStrength[4] = {100, 90, 50, 20};
      return n < 4 ? scaled(kStrength[n], partner_libs) : kNoLink;
    }
    if (w_.off(1, -1) && w_.empty(1, 1) && partner_libs > 1) return 100;
    if (second_line_shape(partner_libs, true)) return jump_support(partner_libs);
    return kNoLink;
  }

  // E enemy: solid when the cutting stone is lost even with its owner to move;
  // otherwise, on the second line, read whether it can be captured.
  int cut_jump_link(int partner_libs) {
    const bool lost =
        trial_ ? read_e(enemy_colour_) == STATUS_DIES : e_.board_state.string_status_own[e_pt_] == STATUS_DIES;
    if (lost) return 100;
    if (!second_line_shape(partner_libs, false)) return kNoLink;
    return read_second_line_cut(partner_libs);
  }

  // Plays the exchange the shape invites: the enemy extends on A, an own stone
  // blocks on D. The jump holds when that stone is not in atari and the cutting
  // stone, if still on the board, dies.
  int read_second_line_cut(int partner_libs) {
    e_.link_rating_cache.reads_beyond = true;
    const Point a_pt = w_.point(1, -1), d_pt = w_.point(1, 1);
    e_.put_stone(enemy_colour_, a_pt);
    e_.put_stone(own_colour_, d_pt);
    colours_.fill(e_, stone_);  // the window reads the trial stones and their captures
    const auto& board = e_.board_state.board;
    int link = kNoLink;
    if (board[d_pt] == own_colour_ && libs(d_pt) > 1 &&
        (board[e_pt_] != enemy_colour_ || e_.read_string_status(e_pt_, enemy_colour_) == STATUS_DIES)) {
      link = jump_support(partner_libs);
    }
    e_.take_back_stone();
    e_.take_back_stone();
    colours_.fill(e_, stone_);
    return link;
  }

  // A jump with A on the first line, both strings of three or more liberties, A, N
  // and A2 empty, D enemy (or empty), and no enemy stone at either end of the row.
  bool second_line_shape(int partner_libs, bool d_enemy) const {
    return w_.line_min(1, -1) == 1 && stone_libs_ >= 3 && partner_libs >= 3 && w_.empty(1, -1) && w_.empty(0, -1) &&
           w_.empty(2, -1) && (d_enemy ? enemy(1, 1) : w_.empty(1, 1)) && !enemy(-1, -1) && !enemy(3, -1);
  }

  // A second-line jump's strength: own stones beyond either end and the liberties of
  // both strings.
  int jump_support(int partner_libs) const {
    const int far_side = own(2, 1) || own(3, 1) || own(3, 0) || own(4, 1) || own(4, 0);
    const int near_side = own(-2, 1) || own(-1, 1) || own(0, 1) || own(-2, 0) || own(-1, 0);
    const int h = std::min(stone_libs_, 4) + std::min(partner_libs, 4);
    return JUMP_SUPPORT[at(2 - far_side - near_side)][at(h - 6)];
  }

  // S and T not enemy, D and E empty, the partner with three or more liberties. On
  // the first and second lines the move is as firm as both strings' liberties;
  // elsewhere the enemy stones beside it weaken it, and so does any stone on S or T.
  int open_knight_link(int partner_libs, int line_e, int line_d) const {
    if (capped_libs_ >= 3 && ((line_d == 1 && line_e == 2) || (line_e == 1 && line_d == 2))) {
      const int fours = (std::min(capped_libs_, 4) == 4) + (std::min(partner_libs, 4) == 4);
      return fours == 2 ? 100 : fours == 1 ? 80 : 30;
    }
    const int beyond = enemy(0, 2) + enemy(1, 2) + enemy(2, 2);
    const int behind = enemy(0, -1) + enemy(1, -1) + enemy(2, -1);
    int v = scaled(knight_strength_by_enemies(beyond, behind, own_colour_), partner_libs);
    if (w_.stone(0, 1) || w_.stone(2, 0)) v = v * 50 / 100;
    return v;
  }

  GoEngine& e_;
  WindowColours& colours_;
  const int orientation_;
  const Point stone_;
  const Colour own_colour_;
  const Colour enemy_colour_;
  const bool trial_;
  const PatternWindow w_;
  const int stone_libs_;
  const int capped_libs_;
  const Point e_pt_;
};
}  // namespace

// The rules in their fixed order. A partner that a later orientation reaches again
// is rated again, and its newer link stands.
void GoEngine::rate_one_orientation(int i, WindowColours& colours) {
  OrientationRules rules(*this, i, colours);
  const PatternWindow& w = rules.window();
  const Point s = rules.stone();
  auto link = [&](int dx, int dy, int strength) {
    if (strength == kNoLink) return;
    const Point partner = w.point(dx, dy);
    write_link(s, partner, strength);
    auto& recording = link_rating_cache.recording;
    ENGINE_CHECK(recording.write_count < recording.writes.size());
    recording.writes[recording.write_count++] = {partner, static_cast<std::int16_t>(strength)};
  };
  if (rules.unmirrored() && rules.own(1, 0)) link(1, 0, rules.adjacent_link());
  if (rules.unmirrored() && rules.own(1, 1) && !rules.own(1, 0) && !rules.own(0, 1)) {
    link(1, 1, rules.diagonal_link());
  }
  // A stone in atari holds only what it touches.
  if (rules.stone_libs() <= 1) return;
  if (rules.own(2, 0)) link(2, 0, rules.one_space_jump_link());
  // An enemy stone or the edge on E blocks every longer link in this direction.
  if (rules.enemy(1, 0) || w.off(1, 0)) return;
  if (rules.own(2, 1)) link(2, 1, rules.knights_move_link());
  if (rules.own(3, 0)) link(3, 0, rules.two_space_jump_link());
  if (rules.own(3, 1)) link(3, 1, rules.large_knights_move_link());
}

void GoEngine::rate_stone_links_simple() {
  const Point s = link_templates.current_stone;
  write_link(s, s, 100);
  if (game_state.string_liberties[game_state.string_head[s]] <= 1) return;
  WindowColours colours;
  colours.fill(*this, s);
  for (int i = 0; i < 8; ++i) rate_one_orientation_simple(i, colours);
}

void GoEngine::rate_one_orientation_simple(int i, const WindowColours& colours) {
  const auto& lt = link_templates;
  const auto& g = game_state;
  const Point s = lt.current_stone;
  const auto c = static_cast<Colour>(lt.template_colour);
  const auto o = static_cast<Colour>(lt.template_opponent);
  const PatternWindow w(*this, s, i, &colours);
  const int ls = g.string_liberties[g.string_head[s]];
  auto own = [&](int dx, int dy) { return w.is(dx, dy, c); };
  auto enemy = [&](int dx, int dy) { return w.is(dx, dy, o); };
  auto libs = [&](int dx, int dy) { return static_cast<int>(g.string_liberties[g.string_head[w.point(dx, dy)]]); };

  if (i <= 3 && own(1, 0)) write_link(s, w.point(1, 0), 100);
  if (i <= 3 && own(1, 1) && !own(1, 0) && !own(0, 1)) {
    const bool both_empty = w.empty(1, 0) && w.empty(0, 1);
    const bool east_open = w.empty(1, 0) && !enemy(2, 0) && !enemy(1, -1) && !enemy(2, -1);
    const bool south_open = w.empty(0, 1) && !enemy(-1, 1) && !enemy(0, 2) && !enemy(-1, 2);
    if (both_empty || east_open || south_open) write_link(s, w.point(1, 1), 100);
  }
  if (enemy(1, 0) || w.off(1, 0)) return;
  if (i <= 3 && own(2, 0) && w.empty(1, 0) && w.empty(1, 1) && w.empty(1, -1) && ls > 2 && libs(2, 0) > 2) {
    write_link(s, w.point(2, 0), 100);
  }
  if (own(2, 1) && !enemy(0, 1) && w.empty(1, 1) && w.empty(1, 0) && !enemy(2, 0) && libs(2, 1) > 2) {
    write_link(s, w.point(2, 1), 100);
  }
  if (own(3, 0) && w.empty(1, 0) && w.empty(2, 0) && !w.stone(1, 1) && !w.stone(2, 1) && !w.stone(1, -1) &&
      !w.stone(2, -1) && libs(3, 0) > 2) {
    write_link(s, w.point(3, 0), 100);
  }
  if (own(3, 1) && w.empty(1, 0) && w.empty(1, 1) && w.empty(2, 0) && w.empty(2, 1) && !enemy(0, 1) && !enemy(3, 0) &&
      libs(3, 1) > 2 &&
      (w.line_min(1, 0) == 1 || w.line_min(2, 1) == 1 ||
       (!enemy(1, -1) && !enemy(2, -1) && !enemy(2, 2) && !enemy(1, 2)))) {
    write_link(s, w.point(3, 1), 100);
  }
}

void GoEngine::find_cutting_points() {
  auto& b = board_state;
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    const auto p = static_cast<Point>(pi);
    link_templates.cut_mark[p] = 0;
    if (b.board[p] != EMPTY || b.edge_line_min[p] <= 1) continue;
    int count[4] = {0, 0, 0, 0};
    for (int d = 0; d < 4; ++d) ++count[b.board[p + b.dir_offset[at(d)]]];
    if (count[EMPTY] != 0 || count[OFF_BOARD] != 0) continue;
    if (count[BLACK] == 3) test_cutting_point(p, BLACK);
    if (count[WHITE] == 3) test_cutting_point(p, WHITE);
  }
}

void GoEngine::test_cutting_point(Point p, Colour c) {
  auto& b = board_state;
  const auto& g = game_state;
  const auto o = static_cast<Colour>(3 - c);
  Point heads[3] = {0, 0, 0};
  int n = 0;
  Point q = 0;
  for (int d = 0; d < 4; ++d) {
    const auto nb = static_cast<Point>(p + b.dir_offset[at(d)]);
    if (b.board[nb] == c && n < 3) {
      heads[n++] = g.string_head[nb];
    } else if (b.board[nb] == o) {
      q = nb;
    }
  }
  if (n != 3 || q == 0) return;
  const auto x = static_cast<Point>(p + (p - q));
  const Point x_head = g.string_head[x];
  const int e = (q == p + 1 || q == p - 1) ? b.stride : 1;
  const auto p1 = static_cast<Point>(x + e), p2 = static_cast<Point>(x - e);
  if (heads[0] == heads[1] || heads[0] == heads[2] || heads[1] == heads[2]) return;

  put_stone(o, p);
  if (read_string_status(p, c) == STATUS_DIES) {
    take_back_stone();
    return;
  }
  auto is_stone = [&](Point pt) { return b.board[pt] == BLACK || b.board[pt] == WHITE; };
  bool fails = false;
  if (b.board[p1] == EMPTY && b.board[p2] == EMPTY) {
    const Point order[2][2] = {{p1, p2}, {p2, p1}};
    for (const auto& pair : order) {
      put_stone(c, pair[0]);
      if (g.string_liberties[g.string_head[pair[0]]] > 0) {
        put_stone(o, pair[1]);
        fails = read_capture_answer(pair[1], c) == STATUS_DIES;
        take_back_stone();
      }
      take_back_stone();
      if (fails) break;
    }
  } else if (b.board[p1] == o && b.board[p2] == o) {
    fails = read_capture_answer(p1, o) == STATUS_DIES && read_capture_answer(p2, o) == STATUS_DIES;
  } else {
    const Point first = b.board[p1] == EMPTY ? p1 : p2;
    const Point second = first == p1 ? p2 : p1;
    if (is_stone(second) && read_capture_answer(second, o) == STATUS_DIES) {
      fails = true;
    } else if (is_stone(second) && read_capture_answer(second, c) == STATUS_DIES && b.board[first] == EMPTY) {
      // Only an empty point takes the extending stone.
      put_stone(o, first);
      fails = read_capture_answer(first, c) == STATUS_DIES;
      take_back_stone();
    }
  }
  if (!fails) link_templates.cut_mark[p] = x_head;
  take_back_stone();
}

}  // namespace go
