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

void GoEngine::build_link_templates() {
  auto& lt = link_templates;
  auto& rs = reach_scratch;
  auto& b = board_state;
  const auto& g = game_state;
  std::fill(lt.template_area.begin(), lt.template_area.begin() + lt.template_bytes_in_use, 0);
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
        if (b.board[p] == EMPTY) {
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
        put_stone(c, p);
        lt.libs_after_play[c][p] = static_cast<std::uint8_t>(g.string_liberties[g.string_head[p]]);
        take_back_stone();
      }
    }
  }
}

void GoEngine::rate_stone_links() {
  write_link(link_templates.current_stone, link_templates.current_stone, 100);
  for (int i = 0; i < 8; ++i) rate_one_orientation(i);
}

namespace {
// Knight's-move strength by the enemy stones beside its two sides (larger, smaller).
int knight_strength(int more, int fewer) {
  if (more == 1 && fewer == 1) return 50;
  if (more == 2 && fewer == 0) return 60;
  if (more == 3 && fewer == 0) return 50;
  if (more == 2 && fewer == 1) return 30;
  if (more == 3 && fewer == 1) return 20;
  if (more == 2 && fewer == 2) return 5;
  return 0;
}
}  // namespace

void GoEngine::rate_one_orientation(int i) {
  auto& lt = link_templates;
  auto& b = board_state;
  const auto& g = game_state;
  const Point s = lt.current_stone;
  const auto c = static_cast<Colour>(lt.template_colour);
  const auto o = static_cast<Colour>(lt.template_opponent);
  const bool trial = reach_scratch.trial_stone_flag != 0;
  const PatternWindow w(*this, s, i);
  const int ls = g.string_liberties[g.string_head[s]];
  const int bs = std::min(ls, 6);
  auto own = [&](int dx, int dy) { return w.is(dx, dy, c); };
  auto enemy = [&](int dx, int dy) { return w.is(dx, dy, o); };
  auto libs = [&](Point q) { return static_cast<int>(g.string_liberties[g.string_head[q]]); };
  auto scaled = [&](int v, int f) { return lt.link_scale[at(bs)][at(std::min(f, 6))] * v / 100; };
  auto balance = [&](Point q) {
    int v = b.stone_influence_map[c][q] - b.stone_influence_map[o][q];
    if (trial) v += compute_pair_influence(s, q);
    return v;
  };
  const Point e_pt = w.point(1, 0);

  // Adjacent partner.
  if (i <= 3 && own(1, 0)) {
    if (!trial) {
      write_link(s, e_pt, 100);
    } else if (b.string_status_own[e_pt] == STATUS_DIES) {
      lt.dead_neighbour_mark[s] = 1;
      write_link(s, e_pt, 100);
    } else if (read_capture_answer(e_pt, o) == STATUS_LIVES) {
      write_link(s, e_pt, 100);
    }
  }
  // Diagonal partner.
  if (i <= 3 && own(1, 1) && !own(1, 0) && !own(0, 1)) {
    const Point d_pt = w.point(1, 1), s_pt = w.point(0, 1);
    if (w.empty(1, 0) && w.empty(0, 1) &&
        (trial || (lt.cut_mark[e_pt] == 0 && lt.cut_mark[s_pt] == 0))) {
      write_link(s, d_pt, 100);
    } else {
      write_link(s, d_pt, rate_diagonal_link(s, d_pt, e_pt, s_pt));
    }
  }
  if (ls <= 1) return;

  // One-space jump.
  if (own(2, 0)) {
    const Point t_pt = w.point(2, 0);
    const int f = libs(t_pt);
    auto second_line_shape = [&](bool d_enemy) {
      return w.line_min(1, -1) == 1 && ls >= 3 && f >= 3 && w.empty(1, -1) && w.empty(0, -1) &&
             w.empty(2, -1) && (d_enemy ? enemy(1, 1) : w.empty(1, 1)) && !enemy(-1, -1) && !enemy(3, -1);
    };
    auto support_link = [&]() {
      const int far_side = own(2, 1) || own(3, 1) || own(3, 0) || own(4, 1) || own(4, 0);
      const int near_side = own(-2, 1) || own(-1, 1) || own(0, 1) || own(-2, 0) || own(-1, 0);
      const int h = std::min(ls, 4) + std::min(f, 4);
      return JUMP_SUPPORT[at(2 - far_side - near_side)][at(h - 6)];
    };
    if (w.empty(1, 0) && i <= 3 && w.empty(1, 1) && w.empty(1, -1) && ls > 2 && f > 2) {
      const int n = enemy(0, 1) + enemy(2, 1) + enemy(0, -1) + enemy(2, -1);
      static constexpr int kStrength[4] = {100, 90, 50, 20};
      if (n < 4) write_link(s, t_pt, scaled(kStrength[n], f));
    } else if (w.empty(1, 0) && w.off(1, -1) && w.empty(1, 1) && f > 1) {
      write_link(s, t_pt, 100);
    } else if (w.empty(1, 0) && second_line_shape(true)) {
      write_link(s, t_pt, support_link());
    } else if (enemy(1, 0)) {
      const bool lost = trial ? read_capture_answer(e_pt, o) == STATUS_DIES : b.string_status_own[e_pt] == STATUS_DIES;
      if (lost) {
        write_link(s, t_pt, 100);
      } else if (second_line_shape(false)) {
        const Point a_pt = w.point(1, -1), d_pt = w.point(1, 1);
        put_stone(o, a_pt);
        put_stone(c, d_pt);
        if (b.board[d_pt] == c && libs(d_pt) > 1 &&
            (b.board[e_pt] != o || read_string_status(e_pt, o) == STATUS_DIES)) {
          write_link(s, t_pt, support_link());
        }
        take_back_stone();
        take_back_stone();
      }
    }
  }
  if (enemy(1, 0) || w.off(1, 0)) return;

  // Knight's move.
  if (own(2, 1)) {
    const Point k_pt = w.point(2, 1);
    const int f = libs(k_pt);
    const int line_e = w.line_min(1, 0), line_d = w.line_min(1, 1);
    const bool open = w.empty(1, 1) && w.empty(1, 0);
    if (!enemy(0, 1) && open && !enemy(2, 0) && f > 2) {
      if (bs >= 3 && ((line_d == 1 && line_e == 2) || (line_e == 1 && line_d == 2))) {
        const int fours = (std::min(bs, 4) == 4) + (std::min(f, 4) == 4);
        write_link(s, k_pt, fours == 2 ? 100 : fours == 1 ? 80 : 30);
      } else {
        const int m = enemy(0, 2) + enemy(1, 2) + enemy(2, 2);
        const int pn = enemy(0, -1) + enemy(1, -1) + enemy(2, -1);
        int strength = 0;
        if (m + pn == 0) {
          strength = 100;
        } else if (m + pn == 1) {
          strength = c == BLACK ? 67 : 80;
        } else if (m + pn < 5) {
          strength = knight_strength(std::max(m, pn), std::min(m, pn));
        }
        int v = scaled(strength, f);
        if (w.stone(0, 1) || w.stone(2, 0)) v = v * 50 / 100;
        write_link(s, k_pt, v);
      }
    } else if (line_e == 1 && line_d == 2 && open && enemy(0, 1) && !enemy(2, 0) && ls >= 3 && !enemy(3, 0)) {
      write_link(s, k_pt, f == 2 ? 50 : 65);
    } else if (line_e == 2 && line_d == 1 && open && enemy(2, 0) && !enemy(0, 1) && f >= 3 && !enemy(-1, 1)) {
      write_link(s, k_pt, ls == 2 ? 50 : 65);
    }
  }

  // Two-space jump.
  if (own(3, 0)) {
    const Point w_pt = w.point(3, 0);
    const int f = libs(w_pt);
    if (w.empty(1, 0) && w.empty(2, 0) && !w.stone(1, 1) && !w.stone(2, 1) && !w.stone(1, -1) &&
        !w.stone(2, -1) && f > 2) {
      const Point t_pt = w.point(2, 0);
      int be = balance(e_pt), bt = balance(t_pt);
      if (b.edge_line_min[e_pt] == 3 && b.edge_line_min[t_pt] == 3) {
        be += 5;
        bt += 5;
      }
      const auto x = static_cast<std::int16_t>(std::min(be, bt));
      write_link(s, w_pt, scaled(look_up_step_table(lt.step_table_a.data(), x), f));
    }
  }

  // Large knight's move.
  if (own(3, 1)) {
    const Point z_pt = w.point(3, 1);
    const int f = libs(z_pt);
    if (w.empty(1, 0) && w.empty(1, 1) && w.empty(2, 0) && w.empty(2, 1) && !enemy(0, 1) && !enemy(3, 0) &&
        f > 2) {
      const bool edge = w.line_min(1, 0) == 1 || w.line_min(2, 1) == 1;
      if (edge || (!enemy(1, -1) && !enemy(2, -1) && !enemy(2, 2) && !enemy(1, 2))) {
        const Point k_pt = w.point(2, 1);
        int be = balance(e_pt), bk = balance(k_pt);
        if (edge) {
          be += 20;
          bk += 20;
        }
        const auto x = static_cast<std::int16_t>(std::max(be, bk));
        write_link(s, z_pt, scaled(look_up_step_table(lt.step_table_b.data(), x), f));
      }
    }
  }
}

void GoEngine::rate_stone_links_simple() {
  const Point s = link_templates.current_stone;
  write_link(s, s, 100);
  if (game_state.string_liberties[game_state.string_head[s]] <= 1) return;
  for (int i = 0; i < 8; ++i) rate_one_orientation_simple(i);
}

void GoEngine::rate_one_orientation_simple(int i) {
  const auto& lt = link_templates;
  const auto& g = game_state;
  const Point s = lt.current_stone;
  const auto c = static_cast<Colour>(lt.template_colour);
  const auto o = static_cast<Colour>(lt.template_opponent);
  const PatternWindow w(*this, s, i);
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
  if (own(3, 1) && w.empty(1, 0) && w.empty(1, 1) && w.empty(2, 0) && w.empty(2, 1) && !enemy(0, 1) &&
      !enemy(3, 0) && libs(3, 1) > 2 &&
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
