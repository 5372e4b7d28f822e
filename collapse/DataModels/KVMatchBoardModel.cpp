#include "collapse/DataModels/KVMatchBoardModel.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVShape.h"
#include "collapse/KVSwap.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace korvane::collapse {

namespace {

// The remainders of a draw by every divisor below a bound, each from one multiplication by the
// divisor's precomputed inverse instead of a division (exact for every 32-bit draw and divisor).
class Remainders
{
public:
    // Divisors below bound.
    void prepare(size_t bound)
    {
        while (m_inverse.size() < bound)
        {
            const size_t d = m_inverse.size();
            m_inverse.push_back(d < 2 ? 0 : UINT64_MAX / d + 1);
        }
    }
    std::uint32_t of(std::uint32_t value, std::uint32_t d) const
    {
        const std::uint64_t fraction = m_inverse[d] * value;
#if defined(__SIZEOF_INT128__)
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * d) >> 64);
#else
        // The top word of the 96-bit product from two 32 x 32-bit products (32-bit processors have
        // no 128-bit integers); the sum cannot overflow.
        const std::uint64_t low = (fraction & 0xFFFFFFFFu) * d;
        const std::uint64_t high = (fraction >> 32) * d;
        return static_cast<std::uint32_t>((high + (low >> 32)) >> 32);
#endif
    }

private:
    std::vector<std::uint64_t> m_inverse;
};

// Fisher-Yates over the engine-wide shuffle generator, drawing exactly what platform::random::shuffle
// draws. With this standard library its uniform pick of [0, i] from a 32-bit generator is the
// multiply-and-reject method, made here inline without a distribution per element; elsewhere the
// shuffle itself runs.
template <class T>
void engineShuffle(T* values, T n)
{
#if defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11
    std::mt19937& generator = platform::random::shuffleGenerator();
    if (n == 2)
    {
        // The pick of [0, 1] is the draw's top bit: the product never falls below the range.
        if ((generator() >> 31) == 0)
            std::swap(values[0], values[1]);
        return;
    }
    for (T i = n - 1; i > 0; --i)
    {
        const std::uint32_t range = static_cast<std::uint32_t>(i) + 1;
        std::uint64_t product = static_cast<std::uint64_t>(generator()) * range;
        std::uint32_t low = static_cast<std::uint32_t>(product);
        if (low < range)
        {
            const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
            while (low < threshold)
            {
                product = static_cast<std::uint64_t>(generator()) * range;
                low = static_cast<std::uint32_t>(product);
            }
        }
        std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(product >> 32)]);
    }
#else
    platform::random::shuffle(values, values + n);
#endif
}

// Fills values[0 .. n-1] with 0 .. n-1 in a random order, drawing exactly what shuffledVector draws.
// The remainders, when given, must cover every divisor below n.
template <class T>
void shuffleIndices(T* values, T n, const Remainders* remainders = nullptr)
{
    for (T i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = i;
    for (T i = n - 1; i >= 1; --i)
    {
        // The draw is made whatever its use: the last step can only pick 0, and a draw (below 2^31)
        // divides by a narrower unsigned number as it does by a long.
        const auto draw = static_cast<std::uint32_t>(platform::random::lrand48());
        const auto divisor = static_cast<std::uint32_t>(i);
        const size_t j = i == 1 ? 0 : (remainders ? remainders->of(draw, divisor) : draw % divisor);
        std::swap(values[static_cast<size_t>(i)], values[j]);
    }
    if (n > 0)
        engineShuffle(values, n);
}

} // namespace

template <class T>
std::vector<T> shuffledVector(T n)
{
    std::vector<T> values(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        shuffleIndices(values.data(), n);
    return values;
}

template std::vector<int> shuffledVector<int>(int n);

namespace {

// The kinds a lone powerup may be swapped as, besides the colour bomb: the manual kinds, which
// swap alone just as the bomb does.
bool isLoneSwapPowerup(const Powerup& powerup)
{
    const Powerup::Type* type = powerup.getPowerupType();
    return type == &ColorBombPowerup::s_type || type == &ManualLinearPowerup::s_type ||
           type == &ManualFatLinearPowerup::s_type || type == &ManualMultipleLinearPowerup::s_type ||
           type == &ManualAllDirectionsPowerup::s_type;
}

// What a move search reads of the board, taken once per search: the pieces, cells and the
// predicates it asks of them do not change while it runs. Everything lies in a frame of empty cells
// as wide as a line of three reaches, so that the line test and the step to a neighbour read without
// a bounds check; the storage is kept from one search to the next, and the frame is written only when
// the board's size changes.
struct MoveSearchBoard
{
    static constexpr int kNoPiece = INT_MIN;

    // What the search asks of a cell and its piece, as bits.
    enum Trait : unsigned char
    {
        kPiece = 1,
        // The piece and its cell are swappable: the search tries the cell's directions.
        kSwappable = 2,
        // Swappable, and no colour bomb: the pair may be a match swap.
        kMatchSwappable = 4,
        kPowerup = 8,
    };

    MoveSearchBoard() = default;
    // Without squares, only the colours: what a fit test reads. The line directions set the frame and
    // the steps of the line test.
    MoveSearchBoard(const BoardState& state, bool withSquares, const std::vector<Point>& lineDirections = {})
    {
        load(state, withSquares, lineDirections);
    }

    void load(const BoardState& state, bool withSquares, const std::vector<Point>& lineDirections)
    {
        int reach = 0;
        for (const Point& d : lineDirections)
            reach = std::max({reach, std::abs(d.x), std::abs(d.y)});
        frame(state.getWidth(), state.getHeight(), 2 * reach, withSquares);
        lineSteps.clear();
        for (const Point& d : lineDirections)
            lineSteps.push_back(static_cast<std::ptrdiff_t>(d.x) + static_cast<std::ptrdiff_t>(d.y) * stride);
        const size_t count = points.size();
        largestColour = -1;
        const BoardArray<std::shared_ptr<Piece>>& pieces = state.getPieces();
        const BoardArray<std::shared_ptr<Cell>>& cells = state.getCells();
        for (size_t i = 0; i < count; ++i)
        {
            const size_t at = framed[i];
            const std::shared_ptr<Piece>& piece = pieces.atIndex(static_cast<int>(i));
            int type = kNoPiece;
            int matchType = -1;
            if (piece)
            {
                type = piece->getType();
                if (type >= 0 && piece->isMatchable())
                    matchType = type;
            }
            colour[at] = type;
            matchColour[at] = matchType;
            largestColour = std::max(largestColour, matchType);
            if (!withSquares)
                continue;
            unsigned char& trait = traits[at];
            if (!piece)
            {
                trait = 0;
                continue;
            }
            const std::shared_ptr<Cell>& cell = cells.atIndex(static_cast<int>(i));
            const bool cellSwappable = cell && cell->isSwappable();
            const bool swappable = piece->isSwappable() && cellSwappable;
            const Powerup* powerup = piece->getPowerup().get();
            const bool colourBomb = powerup && powerup->getPowerupType() == &ColorBombPowerup::s_type;
            trait = static_cast<unsigned char>(kPiece | (swappable ? kSwappable : 0) |
                                               (swappable && !colourBomb ? kMatchSwappable : 0) |
                                               (powerup != nullptr ? kPowerup : 0));
        }
    }

    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    // The position of a cell of the board in the framed grids.
    size_t index(int x, int y) const
    {
        return static_cast<size_t>(x + pad) + static_cast<size_t>(stride) * static_cast<size_t>(y + pad);
    }
    // The traits of a cell, none outside the board.
    unsigned char traitsAt(const Point& p) const { return contains(p.x, p.y) ? traits[index(p.x, p.y)] : 0; }

    // For every cell of the board and line direction, the colours a piece put on the cell would
    // make a line of three with along that direction (colour c as bit c), from the matchable colours
    // around it: with the two cells behind it, with the two ahead of it, and with either (those two
    // or one on each side). False, and no masks, when a colour has no bit.
    bool makeLineMasks()
    {
        if (largestColour >= kMaskColours)
            return false;
        const size_t n = lineSteps.size();
        behindMask.resize(colour.size() * n);
        aheadMask.resize(colour.size() * n);
        lineMask.resize(colour.size() * n);
        acrossMask.resize(colour.size() * n);
        auto bit = [](bool set, int c) { return static_cast<std::uint32_t>(set) << (c & (kMaskColours - 1)); };
        for (const size_t at : framed)
        {
            const int* c = matchColour.data() + at;
            for (size_t j = 0; j < n; ++j)
            {
                const std::ptrdiff_t step = lineSteps[j];
                const int behind = c[-step];
                const int ahead = c[step];
                const std::uint32_t twoBehind = bit(behind >= 0 && behind == c[-2 * step], behind);
                const std::uint32_t twoAhead = bit(ahead >= 0 && ahead == c[2 * step], ahead);
                const std::uint32_t around = bit(behind >= 0 && behind == ahead, behind);
                behindMask[at * n + j] = twoBehind;
                aheadMask[at * n + j] = twoAhead;
                lineMask[at * n + j] = twoBehind | twoAhead | around;
            }
            for (size_t k = 0; k < n; ++k)
            {
                std::uint32_t across = 0;
                for (size_t j = 0; j < n; ++j)
                    across |= j != k ? lineMask[at * n + j] : 0;
                acrossMask[at * n + k] = across;
            }
        }
        return true;
    }

    int width = 0;
    int height = 0;
    int pad = 0;
    int stride = 0;
    // With the squares, the framed grid of their traits; the frame holds no piece.
    std::vector<unsigned char> traits;
    // The coordinates of each cell of the board in index order, and its position in the framed grids.
    std::vector<Point> points;
    std::vector<size_t> framed;
    // The type of the piece on each cell (kNoPiece without one), and the type again where the
    // piece is also matchable and coloured (-1 elsewhere): the two things a shape's fit asks. The
    // frame holds no piece.
    std::vector<int> colour;
    std::vector<int> matchColour;
    // The distance in the framed grids of one step along each line direction.
    std::vector<std::ptrdiff_t> lineSteps;
    // The largest matchable colour loaded (-1 without any).
    int largestColour = -1;
    // The line masks of makeLineMasks, by position in the framed grids times the direction count
    // plus the direction.
    static constexpr int kMaskColours = 32;
    std::vector<std::uint32_t> behindMask;
    std::vector<std::uint32_t> aheadMask;
    std::vector<std::uint32_t> lineMask;
    // The line masks of every other direction together.
    std::vector<std::uint32_t> acrossMask;

private:
    // Lays out the grids for a board of this size and frame, unless they already are.
    void frame(int newWidth, int newHeight, int newPad, bool withSquares)
    {
        const bool valid = newWidth > 0 && newHeight > 0;
        const size_t count = valid ? static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) : 0;
        const bool same = newWidth == width && newHeight == height && newPad == pad && count == points.size();
        width = newWidth;
        height = newHeight;
        pad = newPad;
        stride = width > 0 ? width + 2 * pad : 0;
        const size_t cells = valid ? static_cast<size_t>(stride) * static_cast<size_t>(height + 2 * pad) : 0;
        if (!same)
        {
            colour.assign(cells, kNoPiece);
            matchColour.assign(cells, -1);
            points.resize(count);
            framed.resize(count);
            for (size_t i = 0, x = 0, y = 0; i < count; ++i)
            {
                // The cell's coordinates, counted along rather than divided out.
                points[i] = Point(static_cast<int>(x), static_cast<int>(y));
                framed[i] = index(static_cast<int>(x), static_cast<int>(y));
                if (++x == static_cast<size_t>(width))
                {
                    x = 0;
                    ++y;
                }
            }
            traits.clear();
        }
        if (withSquares && traits.size() != cells)
            traits.assign(cells, 0);
    }
};

} // namespace

// Every way a configured shape can fit over a swapped cell q, as the cells it needs around q, laid
// out as a tree that shares the first look-ups: most swaps fail at the first cell of every branch.
// A fit of shape s, orientation i, at root q - o (o an offset of i) needs q itself and every other
// cell of the orientation to hold a matchable piece of q's type, and the root, when it is not
// itself among the offsets, a piece of that type. Each way keeps its rank in the order in which
// matchForSwap tries roots (shape, orientation, offset), so the search can answer which fit that
// order meets first.
struct MatchBoardModel::SwapPatterns
{
    static constexpr int kNone = INT_MAX;

    struct Element
    {
        int dx = 0;
        int dy = 0;
        bool matchable = true;
        bool operator<(const Element& other) const
        {
            if (dx != other.dx)
                return dx < other.dx;
            if (dy != other.dy)
                return dy < other.dy;
            return matchable < other.matchable;
        }
        bool operator==(const Element& other) const
        {
            return dx == other.dx && dy == other.dy && matchable == other.matchable;
        }
    };
    struct Candidate
    {
        Shape* shape;
        int orientation;
        Point offset;
    };
    struct Node
    {
        Element element;
        std::vector<int> children;
        int terminalRank = kNone;
        int subtreeRank = kNone;
    };
    struct Entry
    {
        std::vector<Element> rest;
        int rank;
    };

    SwapPatterns(const std::vector<Shape*>& configured, std::vector<Point> lineDirections)
        : shapes(configured), directions(std::move(lineDirections))
    {
        for (Shape* shape : shapes)
            orientations.push_back(shape != nullptr ? shape->getOrientations() : std::vector<Shape::Orientation>());
        lineBound = !directions.empty();
        std::map<std::vector<Element>, int> firstRank;
        for (Shape* shape : shapes)
        {
            if (shape == nullptr)
                continue;
            const std::vector<Shape::Orientation>& orientations = shape->getOrientations();
            for (size_t i = 0; i < orientations.size(); ++i)
            {
                const Shape::Orientation& offsets = orientations[i];
                const bool rootListed = std::find(offsets.begin(), offsets.end(), Point(0, 0)) != offsets.end();
                lineBound = lineBound && rootListed && everyCellOnALineOfThree(offsets);
                for (const Point& offset : offsets)
                {
                    const int rank = static_cast<int>(candidates.size());
                    candidates.push_back({shape, static_cast<int>(i), offset});
                    std::vector<Element> elements;
                    for (const Point& other : offsets)
                    {
                        if (other.x == offset.x && other.y == offset.y)
                            continue;
                        elements.push_back({other.x - offset.x, other.y - offset.y, true});
                    }
                    if (!rootListed)
                        elements.push_back({-offset.x, -offset.y, false});
                    std::sort(elements.begin(), elements.end());
                    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
                    firstRank.emplace(std::move(elements), rank);
                }
            }
        }
        std::vector<Entry> entries;
        for (auto& pattern : firstRank)
            entries.push_back({pattern.first, pattern.second});
        nodes.emplace_back();
        grow(0, std::move(entries));
        exchangeLocal = lineBound && exchangeStaysOnItsLine();
    }

    // Whether the cells a line test reads around either cell of a pair, along the other directions,
    // never include the pair's other cell: then only the reads along the pair's own direction see
    // the exchange.
    bool exchangeStaysOnItsLine() const
    {
        for (size_t k = 0; k < directions.size(); ++k)
        {
            const Point& pair = directions[k];
            if (pair == Point(0, 0))
                return false;
            for (size_t j = 0; j < directions.size(); ++j)
            {
                if (j == k)
                    continue;
                const Point& d = directions[j];
                for (const Point& read : {d, -1 * d, 2 * d, -2 * d})
                    if (read == pair)
                        return false;
            }
        }
        return true;
    }

    // Whether every cell of the offsets lies on three consecutive cells of the offsets along one
    // line direction.
    bool everyCellOnALineOfThree(const Shape::Orientation& offsets) const
    {
        auto listed = [&offsets](const Point& p) { return std::find(offsets.begin(), offsets.end(), p) != offsets.end(); };
        for (const Point& cell : offsets)
        {
            bool onLine = false;
            for (const Point& d : directions)
            {
                for (int start = -2; start <= 0 && !onLine; ++start)
                    onLine = listed(cell + start * d) && listed(cell + (start + 1) * d) && listed(cell + (start + 2) * d);
                if (onLine)
                    break;
            }
            if (!onLine)
                return false;
        }
        return true;
    }

    // With every shape made of lines of three, a fit over q puts q on a line of at least three
    // matchable pieces of its type; most swaps fail this plain test, as a brute-force finder's do,
    // and skip the walk of the tree.
    bool onLineOfThree(const MoveSearchBoard& board, size_t iq, int type) const
    {
        const int* at = board.matchColour.data() + iq;
        for (const std::ptrdiff_t step : board.lineSteps)
        {
            // The frame stops every run at the board's edge: it holds no colour, and is deep enough
            // for both cells on each side to be read whatever they hold. The run is counted without
            // branches: on a random board each comparison is a coin toss the predictor would lose.
            const int ahead = at[step] == type;
            const int behind = at[-step] == type;
            const int run = ahead + (ahead & (at[2 * step] == type)) + behind + (behind & (at[-2 * step] == type));
            if (run >= 2)
                return true;
        }
        return false;
    }

    // The line test of onLineOfThree for both cells of the pair at ia and ib = ia + the step of line
    // direction k, as it would answer after the pair's exchange, read from the board's line masks
    // without making it: each cell gets the other's type, and only the patterns along direction k
    // that hold the pair's other cell change. Needs exchangeLocal and the masks.
    void linesAfterExchange(const MoveSearchBoard& board, size_t ia, size_t ib, size_t k, bool& onLineA,
                            bool& onLineB) const
    {
        const int typeA = board.matchColour[ia];
        const int typeB = board.matchColour[ib];
        const size_t n = board.lineSteps.size();
        const size_t atA = ia * n + k;
        const size_t atB = ib * n + k;
        // Along k, unless the exchange changes nothing, a keeps only the two cells behind it, b the two
        // ahead of it.
        const bool same = typeA == typeB;
        const std::uint32_t maskA = board.acrossMask[atA] | (same ? board.lineMask[atA] : board.behindMask[atA]);
        const std::uint32_t maskB = board.acrossMask[atB] | (same ? board.lineMask[atB] : board.aheadMask[atB]);
        onLineA = typeB >= 0 && ((maskA >> (typeB & 31)) & 1u) != 0;
        onLineB = typeA >= 0 && ((maskB >> (typeA & 31)) & 1u) != 0;
    }

    // Built for these shapes and line directions.
    bool builtFor(const std::vector<Shape*>& configured, const std::vector<Point>& lineDirections) const
    {
        if (configured != shapes || lineDirections != directions)
            return false;
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            if (shapes[i] != nullptr && shapes[i]->getOrientations() != orientations[i])
                return false;
        }
        return true;
    }

    // Hangs the patterns under node, each branch taking first the cell that most remaining
    // patterns need.
    void grow(int node, std::vector<Entry> entries)
    {
        std::vector<Entry> open;
        int best = kNone;
        for (Entry& entry : entries)
        {
            best = std::min(best, entry.rank);
            if (entry.rest.empty())
                nodes[static_cast<size_t>(node)].terminalRank =
                    std::min(nodes[static_cast<size_t>(node)].terminalRank, entry.rank);
            else
                open.push_back(std::move(entry));
        }
        nodes[static_cast<size_t>(node)].subtreeRank = best;
        while (!open.empty())
        {
            std::map<Element, int> counts;
            for (const Entry& entry : open)
                for (const Element& element : entry.rest)
                    ++counts[element];
            auto chosen = counts.begin();
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (it->second > chosen->second)
                    chosen = it;
            const Element element = chosen->first;
            std::vector<Entry> with;
            std::vector<Entry> without;
            for (Entry& entry : open)
            {
                auto found = std::find(entry.rest.begin(), entry.rest.end(), element);
                if (found == entry.rest.end())
                {
                    without.push_back(std::move(entry));
                    continue;
                }
                entry.rest.erase(found);
                with.push_back(std::move(entry));
            }
            const int child = static_cast<int>(nodes.size());
            nodes.emplace_back();
            nodes.back().element = element;
            nodes[static_cast<size_t>(node)].children.push_back(child);
            grow(child, std::move(with));
            open = std::move(without);
        }
    }

    // Lowers best to the smallest rank below it whose pattern holds around q for type.
    void search(int node, const MoveSearchBoard& board, const Point& q, int type, int& best) const
    {
        const Node& current = nodes[static_cast<size_t>(node)];
        if (current.terminalRank < best)
            best = current.terminalRank;
        for (int childIndex : current.children)
        {
            const Node& child = nodes[static_cast<size_t>(childIndex)];
            if (child.subtreeRank >= best)
                continue;
            const int x = q.x + child.element.dx;
            const int y = q.y + child.element.dy;
            if (!board.contains(x, y))
                continue;
            const size_t i = board.index(x, y);
            if ((child.element.matchable ? board.matchColour[i] : board.colour[i]) == type)
                search(childIndex, board, q, type, best);
        }
    }

    // q's position in the board's colours is iq.
    int firstFit(const MoveSearchBoard& board, const Point& q, size_t iq, int limit) const
    {
        const int type = board.matchColour[iq];
        int best = limit;
        if (type >= 0 && (!lineBound || onLineOfThree(board, iq, type)))
            search(0, board, q, type, best);
        return best;
    }

    // Whether exchanging the pieces of a and b makes a fit over either, the shapes' test only.
    bool fitsAfterExchange(MoveSearchBoard& board, const Point& a, const Point& b) const
    {
        const size_t ia = board.index(a.x, a.y);
        const size_t ib = board.index(b.x, b.y);
        std::swap(board.colour[ia], board.colour[ib]);
        std::swap(board.matchColour[ia], board.matchColour[ib]);
        const bool fits = firstFit(board, a, ia, kNone) != kNone || firstFit(board, b, ib, kNone) != kNone;
        std::swap(board.colour[ia], board.colour[ib]);
        std::swap(board.matchColour[ia], board.matchColour[ib]);
        return fits;
    }

    // What matchForSwap(a, b) answers once its tests of b and of colour bombs have passed; ia and ib
    // are the cells' positions in the board's colours.
    std::shared_ptr<Match> matchForSwap(MoveSearchBoard& board, const Point& a, const Point& b, size_t ia,
                                        size_t ib) const
    {
        // The plain tests first, on the matchable colours alone: most swaps end there, and only the
        // tree also reads the other colours.
        std::swap(board.matchColour[ia], board.matchColour[ib]);
        const int typeA = board.matchColour[ia];
        const int typeB = board.matchColour[ib];
        const bool candidateA = typeA >= 0 && (!lineBound || onLineOfThree(board, ia, typeA));
        const bool candidateB = typeB >= 0 && (!lineBound || onLineOfThree(board, ib, typeB));
        if (!candidateA && !candidateB)
        {
            std::swap(board.matchColour[ia], board.matchColour[ib]);
            return nullptr;
        }
        std::swap(board.colour[ia], board.colour[ib]);
        int rankA = kNone;
        if (candidateA)
            search(0, board, a, typeA, rankA);
        // At equal rank a is tried first, so b wins only with an earlier one (none is earlier than 0).
        int rankB = kNone;
        if (candidateB && rankA != 0)
        {
            int best = rankA;
            search(0, board, b, typeB, best);
            rankB = best;
        }
        std::swap(board.colour[ia], board.colour[ib]);
        std::swap(board.matchColour[ia], board.matchColour[ib]);
        if (rankA == kNone && rankB == kNone)
            return nullptr;
        const bool fromB = rankB < rankA;
        const Point& q = fromB ? b : a;
        const Candidate& candidate = candidates[static_cast<size_t>(fromB ? rankB : rankA)];
        // After the exchange the piece on q is the one that came from the other cell.
        const int type = board.matchColour[fromB ? ia : ib];
        auto match = std::make_shared<Match>(nullptr, candidate.shape, candidate.orientation, q - candidate.offset,
                                             type, false, 1);
        match->setCausalPoint(q);
        return match;
    }

    std::vector<Shape*> shapes;
    std::vector<std::vector<Shape::Orientation>> orientations;
    std::vector<Point> directions;
    bool lineBound = false;
    // Every shape is made of lines of three and no line test of a pair reads the pair's other cell
    // but along the pair's own direction: linesAfterExchange answers the plain tests.
    bool exchangeLocal = false;
    std::vector<Candidate> candidates;
    std::vector<Node> nodes;
};

struct MatchBoardModel::MoveSearchScratch
{
    MoveSearchBoard board;
    std::vector<int> cells;
    std::vector<int> order;
    std::vector<std::uint32_t> orderDraws;
    std::vector<unsigned char> pairs;
    std::vector<unsigned char> tried;
    Remainders remainders;
};

namespace {

// What the first pass of a move search notes of a pair, and of a cell.
constexpr unsigned char kMatchPair = 1;
constexpr unsigned char kPowerupPair = 2;
constexpr unsigned char kNotTried = 0;
constexpr unsigned char kTried = 1;
constexpr unsigned char kTriedWithPairs = 2;

} // namespace

MatchBoardModel::MatchBoardModel(BoardDataSource* source, MatchGameDefinition* matchDefinition,
                                 GameDefinition* definition)
    : BoardDataModel(source, definition), m_matchDefinition(matchDefinition)
{
    if (matchDefinition != nullptr)
    {
        m_shapes = matchDefinition->shapes;
        m_rootShapes = matchDefinition->rootShapes;
    }
}

MatchBoardModel::~MatchBoardModel() = default;

std::shared_ptr<Match> MatchBoardModel::orientedShapeAt(Shape* shape, int orientation, const Point& root) const
{
    if (shape == nullptr || orientation < 0 || static_cast<size_t>(orientation) >= shape->getOrientations().size())
        return nullptr;
    if (!fitsOrientedShape(shape, orientation, root))
        return nullptr;
    return std::make_shared<Match>(nullptr, shape, orientation, root, m_state->pieceAt(root)->getType(), false, 1);
}

bool MatchBoardModel::fitsOrientedShape(Shape* shape, int orientation, const Point& root) const
{
    if (shape == nullptr || orientation < 0 || static_cast<size_t>(orientation) >= shape->getOrientations().size())
        return false;
    const std::shared_ptr<Piece>& rootPiece = m_state->pieceAt(root);
    if (!rootPiece || rootPiece->getType() < 0)
        return false;
    const int type = rootPiece->getType();
    for (const Point& offset : shape->getOrientations()[static_cast<size_t>(orientation)])
    {
        const std::shared_ptr<Piece>& piece = m_state->pieceAt(root + offset);
        if (!piece || piece->getType() != type || !piece->isMatchable())
            return false;
    }
    return true;
}

bool MatchBoardModel::isOrientedShape(Shape* shape, int orientation, const Point& root) const
{
    if (!fitsOrientedShape(shape, orientation, root))
        return false;
    // A fit draws once, as building its match (which picks a random causal point) always has:
    // the games of a seed depend on every draw.
    if (!shape->getOrientations()[static_cast<size_t>(orientation)].empty())
        platform::random::lrand48();
    return true;
}

std::vector<Point> MatchBoardModel::rootsForMatchFinding() const
{
    std::vector<Point> roots;
    if (m_geometry == nullptr)
        return roots;
    const int width = m_source->getWidth();
    const int height = m_source->getHeight();
    const std::vector<Point> directions = m_geometry->getDirections();
    for (Shape* shape : m_rootShapes)
    {
        if (shape == nullptr)
            continue;
        if (shape->isLinear())
        {
            std::vector<std::vector<Point>> origins = m_geometry->lineOrigins(width, height);
            for (size_t j = 0; j < origins.size() && j < directions.size(); ++j)
            {
                const Point d = directions[j];
                for (const Point& origin : origins[j])
                {
                    int currentType = Piece::kNoType;
                    int run = 0;
                    for (Point c = origin; isOnBoard(c); c = c + d)
                    {
                        const std::shared_ptr<Piece>& piece = m_state->pieceAt(c);
                        if (!piece)
                            continue;
                        if (piece->getType() != currentType)
                        {
                            run = 1;
                            currentType = piece->getType();
                        }
                        else if (++run > 2)
                        {
                            roots.push_back(c);
                            roots.push_back(c - 2 * d);
                        }
                    }
                }
            }
        }
        else
        {
            for (size_t i = 0; i < shape->getOrientations().size(); ++i)
            {
                for (int index = 0; index < width * height; ++index)
                {
                    Point cell(index % width, index / width);
                    if (isOrientedShape(shape, static_cast<int>(i), cell))
                        roots.push_back(cell);
                }
            }
        }
    }
    return roots;
}

BoardDataModel::EventList MatchBoardModel::derivedRootEvents()
{
    EventList events;
    const std::vector<Point> roots = rootsForMatchFinding();
    for (Shape* shape : m_shapes)
    {
        if (shape == nullptr)
            continue;
        for (size_t i = 0; i < shape->getOrientations().size(); ++i)
        {
            const int orientation = static_cast<int>(i);
            for (const Point& root : roots)
            {
                if (!m_state->pieceAt(root) || !isOrientedShape(shape, orientation, root))
                    continue;
                int matchType = Piece::kNoType;
                bool allFlagged = true;
                bool overlaps = false;
                for (const Point& offset : shape->getOrientations()[i])
                {
                    const std::shared_ptr<Piece>& piece = m_state->pieceAt(root + offset);
                    piece->setPowerupPending(false);
                    const bool wasInMatch = piece->isInMatch();
                    allFlagged = allFlagged && wasInMatch;
                    overlaps = overlaps || wasInMatch;
                    if (piece->getType() >= 0)
                    {
                        matchType = piece->getType();
                        piece->setInMatch(true);
                    }
                }
                if (allFlagged)
                    continue;
                ++m_matchCount;
                events.push_back(
                    std::make_shared<Match>(this, shape, orientation, root, matchType, overlaps, m_matchCount));
            }
        }
    }
    for (auto& event : specialPiecesEvents())
        events.push_back(std::move(event));
    return events;
}

BoardDataModel::EventList MatchBoardModel::specialPiecesEvents() { return {}; }

std::shared_ptr<Match> MatchBoardModel::matchForSwap(const Point& a, const Point& b) const
{
    std::shared_ptr<Piece> pieceA = m_state->pieceAt(a);
    std::shared_ptr<Piece> pieceB = m_state->pieceAt(b);
    std::shared_ptr<Cell> cellB = m_state->cellAt(b);
    if (!pieceA || !pieceB || !pieceB->isSwappable() || !cellB || !cellB->isSwappable())
        return nullptr;
    auto isColorBomb = [](const std::shared_ptr<Piece>& piece) {
        return piece->getPowerup() && piece->getPowerup()->getPowerupType() == &ColorBombPowerup::s_type;
    };
    if (isColorBomb(pieceA) || isColorBomb(pieceB))
        return nullptr;

    m_state->exchangePieces(a, b);
    std::shared_ptr<Match> found;
    for (Shape* shape : m_shapes)
    {
        if (shape == nullptr)
            continue;
        for (size_t i = 0; i < shape->getOrientations().size() && !found; ++i)
        {
            std::set<Point> tried;
            for (const Point& offset : shape->getOrientations()[i])
            {
                for (const Point& q : {a, b})
                {
                    const Point root = q - offset;
                    if (!tried.insert(root).second)
                        continue;
                    if ((found = orientedShapeAt(shape, static_cast<int>(i), root)))
                    {
                        found->setCausalPoint(q);
                        break;
                    }
                }
                if (found)
                    break;
            }
        }
        if (found)
            break;
    }
    m_state->exchangePieces(a, b);
    return found;
}

std::shared_ptr<Match> MatchBoardModel::matchForSwap(const std::shared_ptr<Swap>& swap) const
{
    return swap ? matchForSwap(swap->getFrom(), swap->getTo()) : nullptr;
}

std::shared_ptr<Swap> MatchBoardModel::getPowerupSwap(const Point& a, const Point& b, int direction) const
{
    std::shared_ptr<Piece> pieceA = m_state->pieceAt(a);
    std::shared_ptr<Piece> pieceB = m_state->pieceAt(b);
    std::shared_ptr<Cell> cellA = m_state->cellAt(a);
    std::shared_ptr<Cell> cellB = m_state->cellAt(b);
    if (!pieceA || !pieceB || !cellA || !cellB || !pieceA->isSwappable() || !pieceB->isSwappable() ||
        !cellA->isSwappable() || !cellB->isSwappable())
        return nullptr;
    int type = Piece::kNoType;
    if (pieceA->getPowerup() && pieceB->getPowerup())
        type = pieceA->getType();
    else if (pieceA->getPowerup() && isLoneSwapPowerup(*pieceA->getPowerup()))
        type = pieceA->getType();
    else if (pieceB->getPowerup() && isLoneSwapPowerup(*pieceB->getPowerup()))
        type = pieceB->getType();
    else
        return nullptr;
    Shape* shape = m_matchDefinition != nullptr ? m_matchDefinition->powerupSwapShape : nullptr;
    if (shape == nullptr)
    {
        utility::kvwarn("powerup swap shape not configured, ignoring powerups swaps");
        return nullptr;
    }
    return std::make_shared<Swap>(a, b, std::make_shared<Match>(nullptr, shape, direction, a, type, false, 1));
}

std::vector<char> MatchBoardModel::cellsInFits(bool& any) const
{
    const int width = m_state->getWidth();
    const int height = m_state->getHeight();
    const size_t count = static_cast<size_t>(width > 0 && height > 0 ? width * height : 0);
    MoveSearchBoard board(*m_state, false);
    std::vector<char> covered(count, 0);
    any = false;
    for (size_t i = 0; i < count; ++i)
    {
        const int rootX = static_cast<int>(i) % width;
        const int rootY = static_cast<int>(i) / width;
        const int type = board.colour[board.index(rootX, rootY)];
        if (type < 0)
            continue;
        for (Shape* shape : m_shapes)
        {
            if (shape == nullptr)
                continue;
            for (const Shape::Orientation& offsets : shape->getOrientations())
            {
                bool fits = true;
                for (const Point& offset : offsets)
                {
                    const int x = rootX + offset.x;
                    const int y = rootY + offset.y;
                    if (!board.contains(x, y) || board.matchColour[board.index(x, y)] != type)
                    {
                        fits = false;
                        break;
                    }
                }
                if (!fits)
                    continue;
                any = true;
                for (const Point& offset : offsets)
                    covered[static_cast<size_t>(rootX + offset.x) + static_cast<size_t>(width) * static_cast<size_t>(rootY + offset.y)] = 1;
            }
        }
    }
    return covered;
}

std::shared_ptr<Match> MatchBoardModel::anyMatch() const
{
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    // The walk's order is drawn first, whatever the board holds; then only the cells that lie in
    // some fit can answer, and a board without any fit answers at once.
    RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false);
    bool any = false;
    const std::vector<char> covered = cellsInFits(any);
    if (!any)
        return nullptr;
    for (; it.getPosition() < pieces.size(); ++it)
    {
        if (!covered[static_cast<size_t>(it.getIndex())])
            continue;
        const std::shared_ptr<Piece>& piece = it.getElement();
        if (!piece || !piece->isMatchable())
            continue;
        const Point cell = it.getPoint();
        for (Shape* shape : m_shapes)
        {
            if (shape == nullptr)
                continue;
            for (size_t i = 0; i < shape->getOrientations().size(); ++i)
            {
                for (const Point& offset : shape->getOrientations()[i])
                {
                    if (std::shared_ptr<Match> match = orientedShapeAt(shape, static_cast<int>(i), cell - offset))
                        return match;
                }
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Swap> MatchBoardModel::anySwap() const
{
    if (m_geometry == nullptr)
        return nullptr;
    const std::vector<Point> half = m_geometry->getHalfDirections();
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    const SwapPatterns& patterns = swapPatterns(half);
    MoveSearchBoard board(*m_state, true, half);
    // The cells in the random order a randomized board walk draws, without its copy of every piece.
    std::vector<int> cells(static_cast<size_t>(pieces.size() > 0 ? pieces.size() : 0));
    if (pieces.size() > 0)
        shuffleIndices(cells.data(), pieces.size());
    const int width = pieces.getWidth();
    for (int index : cells)
    {
        const Point cell(index % width, index / width);
        const std::shared_ptr<Piece>& piece = pieces.atIndex(index);
        const std::shared_ptr<Cell>& boardCell = m_state->cellAt(cell);
        if (!piece || !piece->isSwappable() || !boardCell || !boardCell->isSwappable())
            continue;
        for (int k : shuffledVector<int>(static_cast<int>(half.size())))
        {
            const Point other = cell + half[static_cast<size_t>(k)];
            const unsigned char to = board.traitsAt(other);
            if ((to & MoveSearchBoard::kPiece) == 0)
                continue;
            // The full tests run only where the plain ones found something: they draw when they
            // find a match, and the games of a seed depend on every draw.
            if (patterns.fitsAfterExchange(board, cell, other))
            {
                if (std::shared_ptr<Match> match = matchForSwap(cell, other))
                    return std::make_shared<Swap>(cell, other, match);
            }
            if (((board.traitsAt(cell) | to) & MoveSearchBoard::kPowerup) != 0)
            {
                if (std::shared_ptr<Swap> swap = getPowerupSwap(cell, other, k))
                    return swap;
            }
        }
    }
    return nullptr;
}

const MatchBoardModel::SwapPatterns& MatchBoardModel::swapPatterns(const std::vector<Point>& directions) const
{
    // A shape's orientations are fixed when it is made, and the model's shapes outlive it: its own tree
    // is checked by the shapes' identity alone (every move search asks). A tree left by another model
    // is checked in full, since a shape made since may lie at a freed one's address.
    if (m_swapPatterns && m_swapPatterns->shapes == m_shapes && m_swapPatterns->directions == directions)
        return *m_swapPatterns;
    // Every board of a level has the same shapes: the last tree built is shared by the next model
    // rather than grown again for every board start (main thread only, as the models are).
    static std::shared_ptr<const SwapPatterns> s_lastBuilt;
    if (!s_lastBuilt || !s_lastBuilt->builtFor(m_shapes, directions))
        s_lastBuilt = std::make_shared<const SwapPatterns>(m_shapes, directions);
    m_swapPatterns = s_lastBuilt;
    return *m_swapPatterns;
}

// The same visit, tests, order and draws as a plain loop over matchForSwap and getPowerupSwap,
// answered from one reading of the board: a move search asks about every neighbouring pair, and most
// of them match nothing.
BoardDataModel::MoveList MatchBoardModel::allMoves() const
{
    MoveList moves;
    if (m_geometry == nullptr)
        return moves;
    if (!m_moveSearch)
        m_moveSearch = std::make_unique<MoveSearchScratch>();
    MoveSearchScratch& scratch = *m_moveSearch;
    const std::vector<Point> half = m_geometry->getHalfDirections();
    const int directionCount = static_cast<int>(half.size());
    const SwapPatterns& patterns = swapPatterns(half);
    MoveSearchBoard& board = scratch.board;
    board.load(*m_state, true, half);
    // The cells in the random order a randomized board walk draws, without its copy of every piece.
    const int count = m_state->getPieces().size();
    std::vector<int>& cells = scratch.cells;
    cells.resize(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
    {
        scratch.remainders.prepare(static_cast<size_t>(count));
        shuffleIndices(cells.data(), count, &scratch.remainders);
    }
    moves.reserve(16);

    // First, in index order, which pairs need a closer look: a possible match swap (only the plain line
    // test of the exchange, where the line masks answer it) and a possible powerup swap, by cell and
    // direction; and by cell whether its directions are tried, and whether any of its pairs needs a
    // look.
    const size_t cellCount = board.framed.size();
    const size_t directions = half.size();
    std::vector<unsigned char>& pairs = scratch.pairs;
    std::vector<unsigned char>& tried = scratch.tried;
    pairs.assign(cellCount * directions, 0);
    tried.assign(cellCount, kNotTried);
    const bool lineMasks = patterns.exchangeLocal && board.makeLineMasks();
    const unsigned char* traits = board.traits.data();
    size_t searched = 0;
    for (size_t i = 0; i < cellCount; ++i)
    {
        const size_t at = board.framed[i];
        const unsigned char from = traits[at];
        if ((from & MoveSearchBoard::kSwappable) == 0)
            continue;
        ++searched;
        unsigned char any = 0;
        for (size_t k = 0; k < directions; ++k)
        {
            const size_t otherAt = static_cast<size_t>(static_cast<std::ptrdiff_t>(at) + board.lineSteps[k]);
            const unsigned char to = traits[otherAt];
            // Without a piece on the other cell (the frame holds none) neither a match swap nor a
            // powerup swap exists; two pieces without a powerup are never a powerup swap.
            if ((to & MoveSearchBoard::kPiece) == 0)
                continue;
            unsigned char pair = 0;
            if ((from & to & MoveSearchBoard::kMatchSwappable) != 0)
            {
                bool onLineA = true;
                bool onLineB = true;
                if (lineMasks)
                    patterns.linesAfterExchange(board, at, otherAt, k, onLineA, onLineB);
                if (onLineA || onLineB)
                    pair = kMatchPair;
            }
            if (((from | to) & MoveSearchBoard::kPowerup) != 0)
                pair |= kPowerupPair;
            pairs[i * directions + k] = pair;
            any |= pair;
        }
        tried[i] = any != 0 ? kTriedWithPairs : kTried;
    }

    // lrand48 draws owed by the direction orders drawn so far whose values nothing reads: made before
    // anything else draws from lrand48 (a match being built), and at the end.
    unsigned long owed = 0;
    auto tryPair = [&](size_t index, int k) {
        const unsigned char pair = pairs[index * directions + static_cast<size_t>(k)];
        if (pair == 0)
            return;
        const size_t at = board.framed[index];
        const Point cell = board.points[index];
        const Point other = cell + half[static_cast<size_t>(k)];
        if ((pair & kMatchPair) != 0)
        {
            platform::random::discardLrand48(owed);
            owed = 0;
            const size_t otherAt = static_cast<size_t>(static_cast<std::ptrdiff_t>(at) + board.lineSteps[static_cast<size_t>(k)]);
            if (std::shared_ptr<Match> match = patterns.matchForSwap(board, cell, other, at, otherAt))
                moves.push_back(std::make_shared<Swap>(cell, other, match));
        }
        if ((pair & kPowerupPair) != 0)
        {
            platform::random::discardLrand48(owed);
            owed = 0;
            if (std::shared_ptr<Swap> swap = getPowerupSwap(cell, other, k))
                moves.push_back(swap);
        }
    };

#if defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11
    if (directionCount == 2)
    {
        // The order of two directions, as shuffleIndices draws it: one lrand48 draw whose value it
        // does not read, then the reversed pair is swapped back when the top bit of one draw of the
        // shuffle generator is clear. Nothing else draws from that generator during the search, so
        // every searched cell's draw is made at once, in the order of the cells.
        std::vector<std::uint32_t>& orderDraws = scratch.orderDraws;
        orderDraws.resize(searched);
        std::mt19937& generator = platform::random::shuffleGenerator();
        for (std::uint32_t& draw : orderDraws)
            draw = static_cast<std::uint32_t>(generator());
        size_t next = 0;
        for (int index : cells)
        {
            const unsigned char cell = tried[static_cast<size_t>(index)];
            if (cell == kNotTried)
                continue;
            ++owed;
            const int first = static_cast<int>(orderDraws[next++] >> 31);
            if (cell == kTried)
                continue;
            tryPair(static_cast<size_t>(index), first);
            tryPair(static_cast<size_t>(index), first ^ 1);
        }
        platform::random::discardLrand48(owed);
        return moves;
    }
#endif
    std::vector<int>& order = scratch.order;
    order.resize(half.size());
    for (int index : cells)
    {
        if (tried[static_cast<size_t>(index)] == kNotTried)
            continue;
        shuffleIndices(order.data(), directionCount);
        for (int k : order)
            tryPair(static_cast<size_t>(index), k);
    }
    return moves;
}

bool MatchBoardModel::isViableStartState()
{
    if (anyMatch())
        return false;
    return anySwap() != nullptr;
}

} // namespace korvane::collapse
