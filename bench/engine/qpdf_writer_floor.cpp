// What qpdf's writer costs by itself, for comparing the job's outputs with their floors.
//   qpdf_writer_floor stacks <file-list> <documents> <pages-per-document> <out-dir>
//     writes that many linearized documents with object streams, each of pages copied
//     from the listed files in turn (as small stacks are), one after another in this
//     process, and prints the seconds taken.
//   qpdf_writer_floor rewrite <pdf> <runs> <out>
//     reads the PDF once and writes it linearized with object streams, again and again,
//     and prints the median seconds of one write.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Seconds with three decimals and a point whatever the locale, as the scripts read them.
void printSeconds(double value)
{
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    *end++ = '\n';
    std::fwrite(text, 1, static_cast<size_t>(end - text), stdout);
}

void writeLinearized(QPDF& pdf, const std::string& path)
{
    QPDFWriter writer(pdf, path.c_str());
    writer.setStaticID(true);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setLinearization(true);
    writer.write();
}

int stacks(const char* list, int documents, int pages, const std::string& outDir)
{
    std::ifstream in(list);
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            files.push_back(line);
    if (files.empty()) {
        std::fprintf(stderr, "%s: no files listed\n", list);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    for (int d = 0; d < documents; ++d) {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper target(out);
        std::vector<std::unique_ptr<QPDF>> sources;
        for (int p = 0; p < pages; ++p) {
            auto source = std::make_unique<QPDF>();
            source->processFile(files[next++ % files.size()].c_str());
            target.addPage(QPDFPageDocumentHelper(*source).getAllPages().at(0), false);
            sources.push_back(std::move(source));
        }
        writeLinearized(out, outDir + "/" + std::to_string(d) + ".pdf");
    }
    printSeconds(seconds(start));
    return 0;
}

int rewrite(const char* pdfPath, int runs, const std::string& out)
{
    QPDF pdf;
    pdf.processFile(pdfPath);
    pdf.getAllObjects(); // parse everything before timing
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        writeLinearized(pdf, out);
        times.push_back(seconds(start));
    }
    std::sort(times.begin(), times.end());
    printSeconds(times[times.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "stacks" && argc == 6)
        return stacks(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), argv[5]);
    if (mode == "rewrite" && argc == 5)
        return rewrite(argv[2], std::stoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: qpdf_writer_floor stacks <file-list> <documents> <pages> <out-dir>\n"
                         "       qpdf_writer_floor rewrite <pdf> <runs> <out>\n");
    return 2;
}
