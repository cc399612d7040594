// Runs the example host into a folder and checks the files it writes there:
// plate_with_hole.vtk must be a legacy VTK unstructured grid whose counts
// agree with each other and whose triangles cover the plate with a hole;
// plate_with_hole.svg must be well-formed XML with one polygon per face
// element inside a viewBox of the plate's proportions.
//
//   qor_demo_check <path of qor_demo> <folder>
//
// Exits 0 when every check holds and prints each failed check otherwise.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shared by all the checks: check() alone raises it, and main() turns a count above zero into exit
// status 1.
int g_failures = 0;

// Reports and counts a failure but does not stop the program. The condition is handed back, so a
// caller can return early where later steps depend on it, or ignore it and go on to report more.
bool check(bool holds, const std::string& what)
{
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what.c_str());
        ++g_failures;
    }
    return holds;
}

// A file that can't be opened gives an empty string, so the caller's own checks on the content
// report it. Binary mode keeps the bytes as they are, which lets the XML reader's offsets match
// the file.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------------------
// The VTK file.

struct Grid {
    // Three numbers per point, so point p starts at index 3 * p.
    std::vector<double> xyz;
    // Parallel to cells: entry c is the VTK type number of cells[c].
    std::vector<int> cellType;
    std::vector<std::vector<int>> cells;
};

// The answer for an unlisted type is -1, which equals no cell's size, so readVtk() rejects such a
// cell by the same comparison that catches a wrong point count.
int pointsOfType(int type)
{
    switch (type) {
    case 3: return 2;   // line
    case 5: return 3;   // triangle
    case 9: return 4;   // quadrilateral
    case 10: return 4;  // tetrahedron
    case 12: return 8;  // hexahedron
    case 13: return 6;  // wedge
    case 14: return 5;  // pyramid
    default: return -1;
    }
}

// Reads the sections in their fixed order and returns false at the first one it can't rely on. A
// true result means that every cell index lies within the points and every cell has the size its
// type asks for; checkPlateGrid() indexes without further tests because of this.
bool readVtk(const fs::path& path, Grid& grid)
{
    std::ifstream in(path);
    std::string line;
    // The null entry stands for the title line, whose text is free and is checked for length only.
    const char* const header[] = {"# vtk DataFile Version 3.0", nullptr, "ASCII", "DATASET UNSTRUCTURED_GRID"};
    for (const char* expected : header) {
        if (!check(static_cast<bool>(std::getline(in, line)), "VTK header complete"))
            return false;
        if (expected != nullptr && !check(line == expected, "VTK header line \"" + line + "\""))
            return false;
        if (expected == nullptr && !check(!line.empty() && line.size() < 256, "VTK title of 1 to 255 characters"))
            return false;
    }
    std::string word, type;
    size_t points = 0, cells = 0, size = 0;
    if (!check(static_cast<bool>(in >> word >> points >> type) && word == "POINTS" && type == "double",
               "POINTS <n> double"))
        return false;
    grid.xyz.resize(3 * points);
    for (double& value : grid.xyz)
        if (!check(static_cast<bool>(in >> value) && std::isfinite(value), "finite point coordinates"))
            return false;
    if (!check(static_cast<bool>(in >> word >> cells >> size) && word == "CELLS", "CELLS <m> <size>"))
        return false;
    size_t numbers = 0;
    for (size_t c = 0; c < cells; ++c) {
        int count = 0;
        if (!check(static_cast<bool>(in >> count) && count > 0, "cell point count"))
            return false;
        std::vector<int> cell(static_cast<size_t>(count));
        for (int& point : cell)
            if (!check(static_cast<bool>(in >> point) && point >= 0 && static_cast<size_t>(point) < points,
                       "cell point index within POINTS"))
                return false;
        numbers += 1 + cell.size();
        grid.cells.push_back(std::move(cell));
    }
    // The cells have been read by their own counts, so a wrong size doesn't disturb the reading
    // position. The failure is recorded and reading goes on.
    check(numbers == size, "CELLS size is the count of numbers that follow");
    size_t types = 0;
    if (!check(static_cast<bool>(in >> word >> types) && word == "CELL_TYPES" && types == cells,
               "CELL_TYPES <m> with m of CELLS"))
        return false;
    grid.cellType.resize(cells);
    for (size_t c = 0; c < cells; ++c)
        if (!check(static_cast<bool>(in >> grid.cellType[c]) &&
                       pointsOfType(grid.cellType[c]) == static_cast<int>(grid.cells[c].size()),
                   "cell type " + std::to_string(grid.cellType[c]) + " with its number of points"))
            return false;
    // The values that follow are only required to be integers, one per cell; they are not kept.
    // The lookup table's name is read to move past it, and any name will do.
    size_t data = 0;
    std::string scalars, name, table, tableName;
    int components = 0;
    if (!check(static_cast<bool>(in >> word >> data >> scalars >> name >> type >> components >> table >> tableName) &&
                   word == "CELL_DATA" && data == cells && scalars == "SCALARS" && type == "int" &&
                   components == 1 && table == "LOOKUP_TABLE",
               "CELL_DATA <m> with one int SCALARS field"))
        return false;
    for (size_t c = 0; c < cells; ++c) {
        int value = 0;
        if (!check(static_cast<bool>(in >> value), "one cell data value per cell"))
            return false;
    }
    // Extraction skips whitespace, so a final newline is accepted, but any further word makes the
    // whole read fail.
    return check(!(in >> word), "nothing after the cell data");
}

// The plate is 10 x 10 with a hole of radius 2 about (5, 5), in z = 0.
constexpr double kCentre[2] = {5.0, 5.0};

// True when the point lies within the tolerance of one of the lines x = 0, x = 10, y = 0 or y =
// 10. z is not looked at here; checkPlateGrid() tests it for all points.
bool onOuterSide(const double* p)
{
    const double tolerance = 1e-9;
    return std::fabs(p[0]) < tolerance || std::fabs(p[0] - 10) < tolerance || std::fabs(p[1]) < tolerance ||
           std::fabs(p[1] - 10) < tolerance;
}

bool onHole(const double* p) { return std::fabs(std::hypot(p[0] - kCentre[0], p[1] - kCentre[1]) - 2) < 1e-9; }

// Needs a grid that readVtk() accepted. The two counts are results: checkSvg() later expects as
// many polygons and strokes. Conditions over many cells are gathered in flags and reported once
// after the loop, so one bad mesh doesn't print a line per cell.
void checkPlateGrid(const Grid& grid, size_t& faceElements, size_t& segments)
{
    double area = 0.0, hole = 0.0;
    bool positive = true, boundary = true, flat = true;
    // One mark per point, set by cells of any type, to find points that no cell refers to.
    std::vector<char> used(grid.xyz.size() / 3, 0);
    faceElements = segments = 0;
    for (size_t p = 0; p < used.size(); ++p)
        flat = flat && grid.xyz[3 * p + 2] == 0.0;
    for (size_t c = 0; c < grid.cells.size(); ++c) {
        const std::vector<int>& cell = grid.cells[c];
        for (const int point : cell)
            used[static_cast<size_t>(point)] = 1;
        if (grid.cellType[c] == 3) {
            // A segment runs along an outer side or is a chord of the hole;
            // the chords' triangles with the centre make up the hole's polygon.
            ++segments;
            const double* a = &grid.xyz[3 * static_cast<size_t>(cell[0])];
            const double* b = &grid.xyz[3 * static_cast<size_t>(cell[1])];
            // Taking the absolute value makes a chord's direction irrelevant. A segment not on the
            // hole must have both ends on outer sides and share an x or a y: one from (0, 1) to
            // (1, 0) cuts a corner and fails.
            if (onHole(a) && onHole(b))
                hole += 0.5 * std::fabs((a[0] - kCentre[0]) * (b[1] - kCentre[1]) -
                                        (b[0] - kCentre[0]) * (a[1] - kCentre[1]));
            else
                boundary = boundary && onOuterSide(a) && onOuterSide(b) &&
                           (std::fabs(a[0] - b[0]) < 1e-9 || std::fabs(a[1] - b[1]) < 1e-9);
            continue;
        }
        // Only triangles and quadrilaterals count as face elements; cells of the other types have
        // marked their points above and add nothing to the area.
        if (grid.cellType[c] != 5 && grid.cellType[c] != 9)
            continue;
        ++faceElements;
        // Shoelace sum, twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives 0
        // + 1 + 1 + 0 = 2, hence area 1; in clockwise order it would give -2 and clear the flag.
        double twice = 0.0;
        for (size_t k = 0; k < cell.size(); ++k) {
            const double* a = &grid.xyz[3 * static_cast<size_t>(cell[k])];
            const double* b = &grid.xyz[3 * static_cast<size_t>(cell[(k + 1) % cell.size()])];
            twice += a[0] * b[1] - b[0] * a[1];
        }
        positive = positive && twice > 0.0;
        area += 0.5 * twice;
    }
    // The circle's area is 4 * pi, about 12.566, and the lower bound about 11.938. Twelve equal
    // chords enclose 0.5 * 12 * 4 * sin(30 degrees) = 12 and pass; eleven enclose about 11.89 and
    // fail.
    const double pi = 3.14159265358979323846;
    check(faceElements > 0, "face elements in the VTK file");
    check(segments > 0, "edge segments in the VTK file");
    check(flat, "every point in z = 0");
    check(positive, "every face element counter-clockwise about +z");
    check(boundary, "every edge segment along an outer side or a chord of the hole");
    // The hole's chords cut off less than its circle.
    check(hole > 0.95 * 4 * pi && hole <= 4 * pi, "the hole's polygon close to its circle: " + std::to_string(hole));
    // The comparison is with the hole's polygon and not its circle, because the elements there
    // have straight edges too. With twelve equal chords the elements must add up to 88, within
    // 1e-7.
    check(std::fabs(area - (100 - hole)) < 1e-9 * 100,
          "face elements cover the plate less the hole's polygon: " + std::to_string(area) + " for " +
              std::to_string(100 - hole));
    check(std::count(used.begin(), used.end(), 0) == 0, "every point used by a cell");
}

// ---------------------------------------------------------------------------
// The SVG file: a small well-formedness check of XML (elements, attributes,
// text, comments and the declaration) that collects every element.

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    // 0 for the root, one more for each level of nesting.
    int depth = 0;
};

// A recursive descent over one string: m_i is the reading position, and each parsing step either
// moves it past what it accepted or fails. The text is held by reference, so it must outlive the
// reader.
class XmlReader {
public:
    explicit XmlReader(const std::string& text) : m_s(text) {}

    // Elements are appended in document order, parents before their children, so after success the
    // root is the first entry. After a failure the list may hold what was read up to then, and
    // error() says why.
    bool read(std::vector<XmlElement>& elements)
    {
        if (m_s.compare(0, 5, "<?xml") == 0) {
            const size_t end = m_s.find("?>");
            if (end == std::string::npos)
                return fail("unterminated declaration");
            m_i = end + 2;
        }
        skipMisc();
        if (!element(elements, 0))
            return false;
        skipMisc();
        return m_i == m_s.size() || fail("content after the root element");
    }

    const std::string& error() const { return m_error; }

private:
    // Returns false so that a caller can fail and return in one statement. The first message is
    // kept, with the offset reached at that moment.
    bool fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what + " at offset " + std::to_string(m_i);
        return false;
    }

    // At the end of the text the comparison is with an empty string, so this is false there and
    // callers need no length test. m_i must not exceed the text's size, or compare() throws.
    bool at(const char* text) const { return m_s.compare(m_i, std::char_traits<char>::length(text), text) == 0; }

    void skipSpace()
    {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }

    // Whitespace and comments.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (!at("<!--"))
                return;
            // The search starts after the opening four characters, so the dashes of "<!-->" can't
            // serve as the end of the comment too.
            const size_t end = m_s.find("-->", m_i + 4);
            m_i = end == std::string::npos ? m_s.size() : end + 3;
        }
    }

    // Returns an empty string, without moving, when no name character is next; callers have to
    // test for that.
    std::string name()
    {
        const size_t start = m_i;
        while (m_i < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_i])) || m_s[m_i] == '_' ||
                                    m_s[m_i] == '-' || m_s[m_i] == ':' || m_s[m_i] == '.'))
            ++m_i;
        return m_s.substr(start, m_i - start);
    }

    // An entity or character reference at '&'.
    bool reference()
    {
        const size_t end = m_s.find(';', m_i);
        // Refusing "&;" here also ensures that ref has a first character to look at below.
        if (end == std::string::npos || end == m_i + 1)
            return fail("bad reference");
        const std::string ref = m_s.substr(m_i + 1, end - m_i - 1);
        static const char* const kNamed[] = {"amp", "lt", "gt", "quot", "apos"};
        const bool named = std::find(std::begin(kNamed), std::end(kNamed), ref) != std::end(kNamed);
        const bool numeric = ref[0] == '#' && ref.size() > 1;
        if (!named && !numeric)
            return fail("unknown reference &" + ref + ";");
        m_i = end + 1;
        return true;
    }

    // Expects m_i at '<' and on success leaves it just after the element's last '>'. Child
    // elements are read by recursion.
    bool element(std::vector<XmlElement>& elements, int depth)
    {
        if (!at("<"))
            return fail("expected an element");
        ++m_i;
        XmlElement e;
        e.name = name();
        e.depth = depth;
        // Also where a DOCTYPE, a CDATA section or a processing instruction ends up, since '!' and
        // '?' are not name characters.
        if (e.name.empty())
            return fail("element without a name");
        for (;;) {
            const size_t before = m_i;
            skipSpace();
            if (at("/>")) {
                m_i += 2;
                elements.push_back(e);
                return true;
            }
            if (at(">")) {
                ++m_i;
                break;
            }
            // Neither whitespace nor a tag end followed the name or the previous value, as in
            // a="1"b="2".
            if (m_i == before)
                return fail("no space before an attribute");
            const std::string attribute = name();
            if (attribute.empty() || !at("="))
                return fail("bad attribute");
            ++m_i;
            const char quote = m_i < m_s.size() ? m_s[m_i] : '\0';
            if (quote != '"' && quote != '\'')
                return fail("unquoted attribute value");
            const size_t end = m_s.find(quote, m_i + 1);
            if (end == std::string::npos)
                return fail("unterminated attribute value");
            const std::string value = m_s.substr(m_i + 1, end - m_i - 1);
            if (value.find('<') != std::string::npos)
                return fail("'<' in an attribute value");
            // emplace() doesn't replace an existing key, and its second result tells that the name
            // was already there.
            if (!e.attributes.emplace(attribute, value).second)
                return fail("attribute " + attribute + " given twice");
            m_i = end + 1;
        }
        elements.push_back(e);
        // An index and not a reference, because reading the children appends to the vector and may
        // move its storage.
        const size_t self = elements.size() - 1;
        // Comments and end tags also begin with '<', so they must be tested before the case that
        // starts a child element. Characters that fit no case are text and are stepped over.
        for (;;) {
            if (m_i >= m_s.size())
                return fail("unclosed element " + e.name);
            if (at("<!--")) {
                skipMisc();
            } else if (at("</")) {
                m_i += 2;
                if (name() != elements[self].name)
                    return fail("end tag does not match " + elements[self].name);
                skipSpace();
                if (!at(">"))
                    return fail("bad end tag");
                ++m_i;
                return true;
            } else if (at("<")) {
                if (!element(elements, depth + 1))
                    return false;
            } else if (at("&")) {
                if (!reference())
                    return false;
            } else {
                ++m_i;
            }
        }
    }

    const std::string& m_s;
    size_t m_i = 0;
    std::string m_error;
};

// Commas count as separators, so "10,20 30,40" gives four numbers. Reading stops at the first
// thing that isn't a number, and a missing attribute, passed as empty text, gives none; callers
// therefore test the size.
std::vector<double> numbersIn(const std::string& text)
{
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<double> numbers;
    for (double value; in >> value;)
        numbers.push_back(value);
    return numbers;
}

// The counts come from the VTK file, so the two files are checked against each other. Without a
// root element or a viewBox there is nothing to measure against, and the function returns early.
void checkSvg(const std::string& text, size_t faceElements, size_t segments)
{
    std::vector<XmlElement> elements;
    XmlReader reader(text);
    const bool wellFormed = reader.read(elements);
    if (!check(wellFormed, "SVG well-formed: " + reader.error()))
        return;
    const XmlElement& root = elements.front();
    if (!check(root.name == "svg" && root.attributes.count("xmlns") && root.attributes.at("xmlns") ==
                                                                             "http://www.w3.org/2000/svg",
               "root element svg in the SVG namespace"))
        return;
    const std::vector<double> box = numbersIn(root.attributes.count("viewBox") ? root.attributes.at("viewBox") : "");
    if (!check(box.size() == 4 && box[2] > 0 && box[3] > 0, "viewBox of four numbers with a positive size"))
        return;
    // The plate is square, so is the picture.
    check(std::fabs(box[2] - box[3]) < 1e-6 * box[2], "viewBox of the plate's proportions");
    size_t polygons = 0, moves = 0;
    bool inside = true;
    for (const XmlElement& e : elements) {
        if (e.name == "polygon") {
            ++polygons;
            const std::vector<double> p = numbersIn(e.attributes.count("points") ? e.attributes.at("points") : "");
            // Points are x, y pairs: 6 numbers for a triangle and 8 for a quadrilateral, the two
            // cell types counted as face elements.
            inside = inside && (p.size() == 6 || p.size() == 8);
            for (size_t k = 0; k + 1 < p.size(); k += 2)
                inside = inside && p[k] >= box[0] && p[k] <= box[0] + box[2] && p[k + 1] >= box[1] &&
                         p[k + 1] <= box[1] + box[3];
        } else if (e.name == "path" && e.attributes.count("d")) {
            const std::string& d = e.attributes.at("d");
            // Each 'M' starts a new stroke, and one path may hold many: "M0 0L1 0M1 0L1 1" counts
            // as two.
            moves += static_cast<size_t>(std::count(d.begin(), d.end(), 'M'));
        }
    }
    check(polygons == faceElements, "one SVG polygon per face element: " + std::to_string(polygons) + " for " +
                                        std::to_string(faceElements));
    check(inside, "every polygon a triangle or quadrilateral inside the viewBox");
    check(moves == segments, "one boundary stroke per edge segment: " + std::to_string(moves) + " for " +
                                 std::to_string(segments));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qor_demo_check <qor_demo> <folder>\n");
        // Differs from the 1 that failed checks return, so a wrong call can be told apart.
        return 2;
    }
    const fs::path demo = argv[1], folder = argv[2];
    const fs::path vtk = folder / "plate_with_hole.vtk", svg = folder / "plate_with_hole.svg",
                   output = folder / "qor_demo_output.txt";
    // With an error code these calls don't throw. The code isn't read: a folder that can't be used
    // shows up in the checks below.
    std::error_code error;
    fs::create_directories(folder, error);
    // Files left by an earlier run have to go first, or they could pass the checks although the
    // demo wrote nothing.
    fs::remove(vtk, error);
    fs::remove(svg, error);

    // The command below puts each path in single quotes so that the shell takes spaces and other
    // special characters literally. A quote inside a path would end that quoting early, so the
    // command isn't run at all.
    if (!check(demo.string().find('\'') == std::string::npos && folder.string().find('\'') == std::string::npos,
               "paths without single quotes"))
        return 1;
    const std::string command = "'" + demo.string() + "' '" + folder.string() + "' > '" + output.string() + "'";
    const int status = std::system(command.c_str());
    // -1 means that no process could be started, and WEXITSTATUS has a meaning only after a normal
    // exit, hence the order. A failure here doesn't end the run; the files are still examined.
    check(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0, "the demo exits with 0");
    const std::string printed = readAll(output);
    // The demo's standard output went to a file so that it could be searched; this shows it to the
    // user as well.
    std::fputs(printed.c_str(), stdout);
    check(printed.find("wrote " + vtk.string()) != std::string::npos, "the demo prints the VTK file's path");
    check(printed.find("wrote " + svg.string()) != std::string::npos, "the demo prints the SVG file's path");

    Grid grid;
    // Both stay 0 if the VTK file is missing or unreadable, so an SVG with polygons and strokes
    // then fails its count checks too.
    size_t faceElements = 0, segments = 0;
    if (check(fs::exists(vtk), "VTK file written") && readVtk(vtk, grid))
        checkPlateGrid(grid, faceElements, segments);
    if (check(fs::exists(svg), "SVG file written"))
        checkSvg(readAll(svg), faceElements, segments);

    std::printf("%s\n", g_failures == 0 ? "demo files checked" : "demo files FAILED");
    return g_failures == 0 ? 0 : 1;
}
