/*
 * Helpers that the tests use to build PDFs, run command line tools on them and turn the output
 * into values to compare. Nearly everything rests on runTool, which starts a program and hands
 * back its exit code and text; the other functions parse that text or read the files the tools
 * leave in a TempDir. The fixture at the end creates an engine and one instance for each test and
 * draws artwork through separate instances, so the test's own document is left alone.
 */
#include "test_support.h"

#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pdfe_test {

// The exit code stays -1 when the pipe or the start fails, and is -1 as well when a signal ended
// the program, so a caller that expects 0 notices each of these.
ToolResult runTool(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share one pipe, so messages of a tool end up among its
    // results, in the order they were written.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The pointers borrow the strings of argv, which outlive the call; the list has to end with a
    // null pointer.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent gives up its own write end before it reads: read answers 0 only once the last
    // writer is closed, so the loop below would otherwise never end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ToolResult result;
    char buf[65536];
    ssize_t n;
    // The pipe is emptied before the wait. A program that writes more than the pipe holds would
    // block and never exit if the parent waited first.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        result.output.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    // Without a started process there is no pid to wait for.
    if (rc != 0)
        return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pdfe_test_XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer that ends
    // in a null byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<size_t> writePdf(const std::string& path, const std::vector<std::string>& objects,
                             const std::string& filler)
{
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n" + filler;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object's own header is added. With an empty filler the
        // header and the marker line take 9 + 6 bytes, so object 1 starts at 15.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    // The table counts one entry more than there are objects, because entry 0 heads the list of
    // free ones: three objects give "0 4".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char line[32];
        // Each entry has to be exactly 20 bytes long, since readers find entry n by multiplying;
        // the blank before the newline makes up the count.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
    return offsets;
}

std::string streamObject(const std::string& dict, const std::string& data)
{
    // The length counts the data alone; the newline before endstream is not part of it.
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

void expectQpdfCheckOk(const std::string& pdf)
{
    auto r = runTool({"qpdf", "--check", pdf});
    EXPECT_EQ(r.exitCode, 0) << pdf << "\n" << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
}

std::vector<double> pdfinfoBox(const std::string& pdf, const std::string& box, int page)
{
    auto r = runTool({"pdfinfo", "-box", "-f", std::to_string(page), "-l", std::to_string(page), pdf});
    // The box name goes into the pattern as it is, and a page or box that is not reported gives an
    // empty vector, so check the size before indexing.
    std::regex re("Page +" + std::to_string(page) + " " + box + ": +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+)");
    std::smatch m;
    if (!std::regex_search(r.output, m, re))
        return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

std::string pdfinfoField(const std::string& pdf, const std::string& field)
{
    auto r = runTool({"pdfinfo", pdf});
    // The field name is read as a regular expression, and the first match in the output wins.
    std::regex re(field + ": *([^\n]*)");
    std::smatch m;
    if (!std::regex_search(r.output, m, re))
        return {};
    return m[1];
}

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search moves on by one character, so overlapping hits count: "aa" occurs twice in "aaa".
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

std::string qdfText(const std::string& pdf)
{
    return runTool({"qpdf", "--qdf", "--object-streams=disable", pdf, "-"}).output;
}

nlohmann::json qpdfObjects(const std::string& pdf)
{
    auto r = runTool({"qpdf", "--json=2", "--json-key=qpdf", pdf});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Parsing with exceptions off gives a discarded value for bad JSON, which the next check turns
    // into an empty object.
    auto json = nlohmann::json::parse(r.output, nullptr, false);
    if (json.is_discarded() || !json["qpdf"].is_array() || json["qpdf"].size() < 2)
        return nlohmann::json::object();
    // The array holds a header with general facts first and the objects second.
    return json["qpdf"][1];
}

namespace {

std::string unescapeXml(std::string s)
{
    // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and decoding it first
    // would turn that into "<".
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + 1))
            s.replace(pos, std::string(from).size(), to);
    }
    return s;
}

} // namespace

std::vector<Word> words(const std::string& pdf, const TempDir& tmp)
{
    std::string out = tmp.file("words.html");
    auto r = runTool({"pdftotext", "-bbox", pdf, out});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string html = readFile(out);
    std::smatch m;
    double pageHeight = 0;
    // Poppler measures y downwards from the top. On a page 200 high, a yMax of 150 becomes y0 =
    // 50, and yMin likewise gives y1.
    if (std::regex_search(html, m, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re")))
        pageHeight = std::stod(m[2]);
    std::vector<Word> list;
    std::regex wordRe(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), wordRe); it != std::sregex_iterator(); ++it)
        list.push_back({std::stod((*it)[1]), pageHeight - std::stod((*it)[4]), std::stod((*it)[3]),
                        pageHeight - std::stod((*it)[2]), unescapeXml((*it)[5])});
    return list;
}

Raster render(const std::string& pdf, int page, int dpi, const TempDir& tmp)
{
    std::string prefix = tmp.file("render_" + std::to_string(::getpid()) + "_" + std::to_string(page));
    auto r = runTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                      std::to_string(page), "-singlefile", pdf, prefix});
    Raster raster;
    std::string data = readFile(prefix + ".pgm");
    std::istringstream in(data);
    std::string magic;
    int maxVal = 0;
    in >> magic >> raster.width >> raster.height >> maxVal;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow pixels whose value happens to be that of a blank or newline.
    in.get();
    // If the tool wrote no file, width and height are still 0 and the raster stays empty.
    raster.pixels.resize(static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height));
    in.read(reinterpret_cast<char*>(raster.pixels.data()), static_cast<std::streamsize>(raster.pixels.size()));
    return raster;
}

double rasterDifference(const Raster& a, const Raster& b, int tolerance)
{
    // Rasters of different size, or an empty one, count as wholly different, so a rendering that
    // failed cannot pass as a match.
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > tolerance)
            ++differing;
    return double(differing) / double(a.pixels.size());
}

void fillRect(EngineApi& api, PDF* p, double llx, double lly, double urx, double ury)
{
    api.PDF_moveto(p, llx, lly);
    api.PDF_lineto(p, urx, lly);
    api.PDF_lineto(p, urx, ury);
    api.PDF_lineto(p, llx, ury);
    api.PDF_closepath(p);
    api.PDF_fill(p);
}

std::string drawnRaster(EngineApi& api, const TempDir& tmp, const std::string& name, double w, double h,
                        const std::function<void(PDF*)>& draw, const std::string& format)
{
    std::string src = tmp.file(name + ".pdf");
    PDF* a = api.PDF_new();
    api.PDF_begin_document(a, src.c_str(), 0, "");
    api.PDF_begin_page_ext(a, w, h, "");
    draw(a);
    api.PDF_end_page_ext(a, "");
    api.PDF_end_document(a, "");
    api.PDF_delete(a);
    std::string prefix = tmp.file(name);
    EXPECT_EQ(runTool({"pdftoppm", format, "-r", "72", "-singlefile", src, prefix}).exitCode, 0);
    // The tool adds the extension itself; both JPEG formats end in .jpg.
    return prefix + (format == "-png" ? ".png" : ".jpg");
}

void EngineTest::SetUp()
{
    api = std::make_unique<EngineApi>();
    p = api->PDF_new();
    ASSERT_NE(p, nullptr);
    // With this policy a failing call throws, so a test need not check each return value.
    api->PDF_set_option(p, "errorpolicy=exception");
}

void EngineTest::TearDown()
{
    // The instance is null when SetUp stopped at its assertion.
    if (p)
        api->PDF_delete(p);
}

std::string EngineTest::makeArtwork(const std::string& name, int pages, double width, double height, double ox,
                                    double oy)
{
    std::string path = tmp.file(name);
    PDF* a = api->PDF_new();
    api->PDF_begin_document(a, path.c_str(), 0, "");
    for (int n = 0; n < pages; ++n) {
        auto box = [&](double inset) {
            std::ostringstream s;
            s << "{" << ox + inset << " " << oy + inset << " " << ox + width - inset << " " << oy + height - inset
              << "}";
            return s.str();
        };
        // The insets nest the boxes: at the default size and origin the bleed box is 6 6 294 194
        // and the trim box 12 12 288 188.
        std::string opts = "mediabox=" + box(0) + " bleedbox=" + box(6) + " trimbox=" + box(12);
        api->PDF_begin_page_ext(a, width, height, opts.c_str());
        // Grey background reaching into the bleed, dark bar marking the top
        // left corner, and a stripe per page number so pages differ.
        api->PDF_setcolor(a, "fill", "gray", 0.8, 0, 0, 0);
        fillRect(*api, a, ox, oy, ox + width, oy + height);
        api->PDF_setcolor(a, "fill", "gray", 0.1, 0, 0, 0);
        fillRect(*api, a, ox, oy + height - 30, ox + width / 2, oy + height);
        api->PDF_setcolor(a, "stroke", "gray", 0.4, 0, 0, 0);
        api->PDF_setlinewidth(a, 4);
        api->PDF_moveto(a, ox + 20 + 20 * n, oy);
        api->PDF_lineto(a, ox + 20 + 20 * n, oy + height / 2);
        api->PDF_stroke(a);
        api->PDF_end_page_ext(a, "");
    }
    api->PDF_end_document(a, "");
    api->PDF_delete(a);
    return path;
}

std::string EngineTest::withRotate(const std::string& pdf, const std::string& name, int degrees)
{
    return withRotate(pdf, name, std::to_string(degrees));
}

std::string EngineTest::withRotate(const std::string& pdf, const std::string& name, const std::string& degrees)
{
    // Edit the uncompressed form, then let qpdf repair the offsets.
    std::string qdf = qdfText(pdf);
    std::string out;
    size_t pos = 0;
    // The newline in the marker keeps "/Type /Pages" out, so the page tree nodes get no entry of
    // their own.
    const std::string marker = "/Type /Page\n";
    while (true) {
        size_t at = qdf.find(marker, pos);
        if (at == std::string::npos) {
            out += qdf.substr(pos);
            break;
        }
        out += qdf.substr(pos, at - pos) + "/Rotate " + degrees + "\n  " + marker;
        pos = at + marker.size();
    }
    std::string edited = tmp.file(name + ".qdf");
    std::ofstream(edited, std::ios::binary) << out;
    std::string path = tmp.file(name);
    runTool({"qpdf", edited, path});
    return path;
}

} // namespace pdfe_test
