#include "engine/platform/ChatIcuEndCheck.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/platform/ChatIcuPieces.h"

namespace gx {

namespace {

// The line's ways at the text's end, where nothing can be read any more:
// a node for each thing done there, linked to what may come next. A node
// that takes characters ends a way there; the ways after it begin where
// its taking reached the end.
//
// Each look-around's body is judged from where the look-around stands, so
// a way that begins in a body ends where the body ends. The walk reads the
// bodies from the innermost out, each once: within a body, a body inside
// it stands as one step, known by what its own ways from its start hold.
// Within a body, the nodes are read by their groups of nodes that lead to
// one another (the loops of repeats), each group after the groups it leads
// to, so what each node leads to is known in one pass over the links.
class EndWays {
 public:
  // A line whose ways would pass `mostNodes` nodes is not judged.
  EndWays(const IcuPiece& line, size_t mostNodes) : m_mostNodes(mostNodes) {
    m_bodies.push_back(Body{-1, 0, 0, -1, -1, false});  // body 0: the line itself
    const Ends ends = build(line, 0);
    m_bodies[0].entry = ends.in;
    m_bodies[0].exit = add(Step::kAccept, 0);
    link(ends.out, m_bodies[0].exit);
    // Each node's links in one array, in the order they were made.
    m_firstLink.assign(m_nodes.size() + 1, 0);
    for (const auto& link : m_links) ++m_firstLink[link.first + 1];
    for (size_t n = 0; n < m_nodes.size(); ++n) m_firstLink[n + 1] += m_firstLink[n];
    m_next.resize(m_links.size());
    std::vector<int> filled(m_firstLink.begin(), m_firstLink.end() - 1);
    for (const auto& link : m_links) m_next[filled[link.first]++] = link.second;
    m_links = {};
  }

  bool mayJudgeTheEndAside() {
    if (m_tooMany) return true;
    const size_t vertices = m_nodes.size() + m_bodies.size();
    m_matters.assign(m_nodes.size(), false);
    m_ends.assign(vertices, false);
    m_checks.assign(vertices, Few{});
    m_marks.assign(vertices, Few{});
    m_ways.assign(vertices, 0);
    m_waysOut.assign(vertices, 0);
    std::vector<std::vector<int>> members(m_bodies.size());
    for (int n = 0; n < static_cast<int>(m_nodes.size()); ++n) members[m_nodes[n].body].push_back(n);
    for (int body = 1; body < static_cast<int>(m_bodies.size()); ++body) {
      members[m_bodies[body].parent].push_back(inBody(body));
    }
    // A body's bodies come after it, so from the last body back to the
    // line, each is read after the bodies in it.
    for (const Pass pass : {Pass::kReading, Pass::kAvoiding}) {
      m_order.assign(vertices, -1);
      m_low.assign(vertices, 0);
      m_held.assign(vertices, false);
      m_counted = 0;
      for (int body = static_cast<int>(m_bodies.size()) - 1; body >= 0; --body) {
        for (const int v : members[body]) {
          if (m_order[v] < 0) readGroups(v, body, pass);
        }
      }
    }
    // A match tried from the end finds the place wherever the search left it.
    if (judgedAside(m_bodies[0].entry, true)) return true;
    for (const Node& node : m_nodes) {
      const bool takes = node.step == Step::kReads || node.step == Step::kJumps;
      if (takes && judgedAside(firstNext(static_cast<int>(&node - m_nodes.data())), node.step == Step::kJumps)) {
        return true;
      }
    }
    return false;
  }

 private:
  enum class Step {
    kNone,
    kReads,    // takes characters reading them: the place is where it stopped
    kJumps,    // takes characters without reading them: the place stays
    kCheck,    // judged from the place, which it moves back
    kMoves,    // moves the place, taking nothing
    kBodyEnd,  // a look-around's body matched
    kAccept,   // the line matched
  };

  struct Node {
    Step step;
    int body;  // the look-around body it stands in; 0: the line itself
  };

  struct Ends {
    int in;
    int out;
  };

  // A look-around's body: where its ways begin and end, and the nodes of
  // the look-around in the body around it (`in` leads to `entry`; where a
  // look-ahead's body matched, `exit` leads to `out`).
  struct Body {
    int parent;
    int entry;
    int exit;
    int in;
    int out;
    bool ahead;
  };

  // Up to two distinct nodes: all that counts of a set of them is none,
  // one (and which) or more.
  struct Few {
    int first = -1;
    int second = -1;
    int count() const { return first < 0 ? 0 : second < 0 ? 1 : 2; }
    void add(int n) {
      if (n < 0 || n == first || second >= 0) return;
      (first < 0 ? first : second) = n;
    }
    void add(const Few& other) {
      add(other.first);
      add(other.second);
    }
  };

  // The two readings of a body's links: every way (kReading), and the ways
  // that stop at a check whose answer matters (kAvoiding: each way to one
  // ends there).
  enum class Pass { kReading, kAvoiding };

  int add(Step step, int body) {
    m_nodes.push_back(Node{step, body});
    return static_cast<int>(m_nodes.size()) - 1;
  }

  bool tooMany() {
    m_tooMany = m_tooMany || m_nodes.size() > m_mostNodes;
    return m_tooMany;
  }

  void link(int from, int to) { m_links.emplace_back(from, to); }

  // The first node node `n` links to.
  int firstNext(int n) const { return m_next[m_firstLink[n]]; }

  Ends build(const IcuPiece& piece, int body) {
    if (tooMany()) return single(Step::kNone, body);
    switch (piece.kind) {
      case IcuPiece::Kind::kSequence: {
        if (piece.parts.empty()) return single(Step::kNone, body);
        const Ends first = build(piece.parts.front(), body);
        int out = first.out;
        for (auto part = piece.parts.begin() + 1; part != piece.parts.end(); ++part) {
          const Ends ends = build(*part, body);
          link(out, ends.in);
          out = ends.out;
        }
        return {first.in, out};
      }
      case IcuPiece::Kind::kAlternation: {
        const int in = add(Step::kNone, body);
        const int out = add(Step::kNone, body);
        for (const IcuPiece& part : piece.parts) {
          const Ends ends = build(part, body);
          link(in, ends.in);
          link(ends.out, out);
        }
        return {in, out};
      }
      case IcuPiece::Kind::kRepeat:
        return repeat(piece, body);
      case IcuPiece::Kind::kAhead: case IcuPiece::Kind::kNotAhead: case IcuPiece::Kind::kBehind:
        return lookAround(piece, body);
      case IcuPiece::Kind::kReads: return single(Step::kReads, body);
      case IcuPiece::Kind::kJumps: return single(Step::kJumps, body);
      case IcuPiece::Kind::kCheck: return single(Step::kCheck, body);
      case IcuPiece::Kind::kMoves: return single(Step::kMoves, body);
      case IcuPiece::Kind::kNothing: return single(Step::kNone, body);
    }
    return single(Step::kNone, body);
  }

  Ends single(Step step, int body) {
    const int node = add(step, body);
    return {node, node};
  }

  // Its least turns one after another, then one more turn that may be
  // skipped, or any number when more than one more is allowed. Two turns
  // stand for more (what matters is whether a check may be judged twice),
  // and one for more of a part that must take characters: each turn's ways
  // at the end are the same, and only the last one's go on.
  Ends repeat(const IcuPiece& piece, int body) {
    const int in = add(Step::kNone, body);
    int out = in;
    const int turns = std::min(piece.least, icuMayTakeNothing(piece.parts.front()) ? 2 : 1);
    for (int turn = 0; turn < turns; ++turn) {
      const Ends ends = build(piece.parts.front(), body);
      link(out, ends.in);
      out = ends.out;
    }
    if (piece.most >= 0 && piece.most <= piece.least) return {in, out};
    const int loop = add(Step::kNone, body);
    const int exit = add(Step::kNone, body);
    link(out, loop);
    const Ends turn = build(piece.parts.front(), body);
    link(loop, turn.in);
    link(loop, exit);
    link(turn.out, piece.most < 0 || piece.most - piece.least > 1 ? loop : exit);
    return {in, exit};
  }

  // Its body is judged in a body of its own, from where the look-around
  // stands. A look-ahead goes on when its body matched; a negative one
  // once its body was tried; a look-behind, which moves the place, too.
  Ends lookAround(const IcuPiece& piece, int body) {
    const int inner = static_cast<int>(m_bodies.size());
    m_bodies.push_back(Body{body, 0, 0, -1, -1, piece.kind == IcuPiece::Kind::kAhead});
    const Ends ends = build(piece.parts.front(), inner);
    const int matched = add(Step::kBodyEnd, inner);
    link(ends.out, matched);
    const int in = add(piece.kind == IcuPiece::Kind::kBehind ? Step::kMoves : Step::kNone, body);
    const int out = add(Step::kNone, body);
    link(in, ends.in);
    link(piece.kind == IcuPiece::Kind::kAhead ? matched : in, out);
    m_bodies[inner] = Body{body, ends.in, matched, in, out, piece.kind == IcuPiece::Kind::kAhead};
    return {in, out};
  }

  // The step that stands for body `body` in the body around it.
  int inBody(int body) const { return static_cast<int>(m_nodes.size()) + body; }

  // The `at`th step after `v` in body `body`, read for `pass`; -1 past
  // the last. A node in a body inside it is left for that body's step.
  int nextAt(int v, int body, Pass pass, int at) const {
    if (v >= static_cast<int>(m_nodes.size())) {
      const Body& inner = m_bodies[v - static_cast<int>(m_nodes.size())];
      return at == 0 && inner.ahead && waysThrough(v, pass) > 0 ? inner.out : -1;
    }
    const Node& node = m_nodes[v];
    if (node.step == Step::kReads || node.step == Step::kJumps || v == m_bodies[body].exit) return -1;
    if (pass == Pass::kAvoiding && node.step == Step::kCheck && m_matters[v]) return -1;
    const int link = m_firstLink[v] + at;
    if (link >= m_firstLink[v + 1]) return -1;
    const int next = m_next[link];
    return m_nodes[next].body == body ? next : inBody(m_nodes[next].body);
  }

  // How many ways lead from step `v` to each step after it: through a
  // body, those from its start to its end.
  int waysThrough(int v, Pass pass) const {
    if (v < static_cast<int>(m_nodes.size())) return 1;
    const int entry = m_bodies[v - static_cast<int>(m_nodes.size())].entry;
    return pass == Pass::kReading ? m_ends[entry] : m_waysOut[entry];
  }

  template <typename Visit>
  void forEachNext(int v, int body, Pass pass, Visit visit) const {
    const int ways = waysThrough(v, pass);
    for (int at = 0, next; (next = nextAt(v, body, pass, at)) >= 0; ++at) visit(next, ways);
  }

  // Tarjan's reading of the groups of steps of `body` that lead to one
  // another, from `root`, without recursion: each group is done once the
  // groups it leads to are.
  void readGroups(int root, int body, Pass pass) {
    struct Frame {
      int v;
      int at;
    };
    std::vector<Frame> frames;
    const auto open = [&](int v) {
      m_order[v] = m_low[v] = m_counted++;
      m_stack.push_back(v);
      m_held[v] = true;
      frames.push_back(Frame{v, 0});
    };
    open(root);
    std::vector<int> group;
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const int next = nextAt(frame.v, body, pass, frame.at);
      if (next >= 0) {
        ++frame.at;
        if (m_order[next] < 0) {
          open(next);
        } else if (m_held[next]) {
          m_low[frame.v] = std::min(m_low[frame.v], m_order[next]);
        }
        continue;
      }
      const int v = frame.v;
      frames.pop_back();
      if (!frames.empty()) m_low[frames.back().v] = std::min(m_low[frames.back().v], m_low[v]);
      if (m_low[v] != m_order[v]) continue;
      group.clear();
      int member;
      do {
        member = m_stack.back();
        m_stack.pop_back();
        m_held[member] = false;
        group.push_back(member);
      } while (member != v);
      if (pass == Pass::kReading) {
        readReading(group, body);
      } else {
        readAvoiding(group, body);
      }
    }
  }

  // Every way of a group of steps: whether it reaches the end of its body,
  // so whether the answer of each check in it matters, and the checks whose
  // answer matters that it leads to.
  void readReading(const std::vector<int>& group, int body) {
    bool ends = false;
    for (const int v : group) {
      ends = ends || v == m_bodies[body].exit;
      forEachNext(v, body, Pass::kReading, [&](int next, int) { ends = ends || m_ends[next]; });
    }
    for (const int v : group) m_ends[v] = ends;
    Few checks;
    for (const int v : group) {
      if (v >= static_cast<int>(m_nodes.size())) {
        checks.add(m_checks[m_bodies[v - static_cast<int>(m_nodes.size())].entry]);
      } else if (m_nodes[v].step == Step::kCheck) {
        m_matters[v] = m_ends[firstNext(v)];
        if (m_matters[v]) checks.add(v);
      }
      forEachNext(v, body, Pass::kReading, [&](int next, int) { checks.add(m_checks[next]); });
    }
    for (const int v : group) m_checks[v] = checks;
  }

  // The ways of a group of steps that stop at a check whose answer
  // matters: the checks and the steps that move the place that they lead
  // to, how many ways lead to such a check, and to the body's end (two
  // standing for more; a loop on a way makes them endless).
  void readAvoiding(const std::vector<int>& group, int body) {
    const bool loops = group.size() > 1;  // no step links to itself
    Few marks;
    int ways = 0;
    int waysOut = 0;
    for (const int v : group) {
      if (v >= static_cast<int>(m_nodes.size())) {
        const int entry = m_bodies[v - static_cast<int>(m_nodes.size())].entry;
        marks.add(m_marks[entry]);
        ways += m_ways[entry];
      } else {
        const Step step = m_nodes[v].step;
        if (step == Step::kCheck || step == Step::kMoves) marks.add(v);
        ways += step == Step::kCheck && m_matters[v];
        waysOut += v == m_bodies[body].exit;
      }
      forEachNext(v, body, Pass::kAvoiding, [&](int next, int along) {
        marks.add(m_marks[next]);
        ways += along * m_ways[next];
        waysOut += along * m_waysOut[next];
      });
    }
    const auto bounded = [loops](int count) { return std::min(loops && count > 0 ? 2 : count, 2); };
    for (const int v : group) {
      m_marks[v] = marks;
      m_ways[v] = bounded(ways);
      m_waysOut[v] = bounded(waysOut);
    }
  }

  // Whether a check that matters may be judged at the end from a place
  // that is not the end, on the ways that begin at node `from`, with the
  // place elsewhere from the start where `moved`: where one such check may
  // come after another, or after a step that moves the place or another
  // check (on the way to it or on a way tried before it), or comes in two
  // ways or more.
  bool judgedAside(int from, bool moved) const {
    const int checks = m_checks[from].count();
    if (checks == 0) return false;
    if (moved || checks == 2) return true;
    return m_marks[from].count() == 2 || m_ways[from] == 2;
  }

  size_t m_mostNodes;
  bool m_tooMany = false;
  std::vector<Node> m_nodes;
  std::vector<std::pair<int, int>> m_links;  // while building: from, to
  std::vector<int> m_firstLink;              // by node, into m_next
  std::vector<int> m_next;
  std::vector<Body> m_bodies;
  // What each step leads to, by step (a node, then each body's step).
  std::vector<bool> m_matters;  // by check: whether its answer matters
  std::vector<bool> m_ends;
  std::vector<Few> m_checks;
  std::vector<Few> m_marks;
  std::vector<int> m_ways;
  std::vector<int> m_waysOut;
  // Tarjan's reading.
  std::vector<int> m_order;
  std::vector<int> m_low;
  std::vector<bool> m_held;
  std::vector<int> m_stack;
  int m_counted = 0;
};

// Whether `piece` holds a \R in a look-behind's body (`behind`: `piece`
// stands in one).
bool readsLineBreakBehind(const IcuPiece& piece, bool behind) {
  if (piece.lineBreak && behind) return true;
  const bool inBody = behind || piece.kind == IcuPiece::Kind::kBehind;
  return std::any_of(piece.parts.begin(), piece.parts.end(),
                     [inBody](const IcuPiece& part) { return readsLineBreakBehind(part, inBody); });
}

}  // namespace

IcuChunkedDifferences icuChunkedDifferences(const std::string& source) {
  const IcuPiece line = icuPiecesOf(source);
  IcuChunkedDifferences differences;
  // Ways of a few nodes for each character of the line, and repeats of
  // what may take nothing counted twice; past that (such repeats nested
  // deep), the line is taken to be judged aside.
  differences.judgesTheEndAside = EndWays(line, 64 * source.size() + 4096).mayJudgeTheEndAside();
  differences.readsPastALookBehind = readsLineBreakBehind(line, false);
  return differences;
}

}  // namespace gx
