/*
 * Builds small spreadsheet packages for tests and drives the external programs that check or
 * convert them. The XLSX and ODS builders join strings into XML and hand a list of entries to one
 * zip writer, so a test can put malformed XML into a part and still get a well-formed archive.
 * Texts come back through the package's own reader. External tools run in a child process with
 * captured output and a deadline, and the tool lookups give an empty string when they find
 * nothing, which a caller can test before converting.
 */
#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace sheet_test {

// The folder name joins the process id, a counter and the test name, as in
// pkg_spreadsheet_4711_0_XlsxRows_MalformedRowsFailEitherWay, so parallel processes and several
// folders in one test stay apart. Outside a running test the info pointer is null and the name
// ends in "x".
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "x";
    path_ = fs::temp_directory_path() / ("pkg_spreadsheet_" + std::to_string(getpid()) + "_" +
                                         std::to_string(counter++) + "_" + name);
    // Process ids are reused, so a killed earlier run may have left a folder of the same name with
    // stale files in it.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The overload with an error code reports file system errors instead of throwing them out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

// A libzip source that yields `size` zero bytes without holding them.
struct ZeroSource {
    uint64_t size;
    uint64_t offset = 0;
};

// libzip asks for the data in chunks of at most len bytes. With a size of 100000 and a len of
// 65536 the reads return 65536, then 34464, then 0, which marks the end.
zip_int64_t zeroCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* src = static_cast<ZeroSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            src->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const uint64_t n = std::min<uint64_t>(len, src->size - src->offset);
            std::memset(data, 0, n);
            src->offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = src->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 0;
        case ZIP_SOURCE_FREE:
            // The source owns the object allocated in writeZip, and this is the last command it
            // receives.
            delete src;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not in the list, so libzip reads the source as a forward-only stream.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace

void writeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + file.string());
    for (const auto& entry : entries) {
        zip_source_t* source;
        if (entry.zeros > 0) {
            source = zip_source_function(zip, zeroCallback, new ZeroSource{entry.zeros});
        } else {
            // The 0 tells libzip not to free the buffer. It keeps a pointer rather than a copy, so
            // entries must stay alive and unchanged until zip_close.
            source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
        }
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("cannot add " + entry.name);
        // The ODS media type is stored, as the format wants; the rest is deflated.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 entry.name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 entry.zeros > 0 ? 1 : 0);
    }
    // The archive is produced here: buffers are read and zeroCallback runs during the close, so
    // errors in the data show up now and not when the entry was added.
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + file.string());
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sheet names and bodies go in without escaping, so a caller can plant broken XML but must escape
// a name such as "A&amp;B" itself. Sheet i gets the ids i + 1 and rId(i + 1), which tie the
// workbook entry, the relationship and the part together.
void writeXlsx(const fs::path& file, const XlsxParts& parts) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
        rel + "\"><sheets>";
    std::vector<ZipEntry> entries;
    for (size_t i = 0; i < parts.sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        workbook += "<sheet name=\"" + parts.sheets[i].first + "\" sheetId=\"" + n +
                    "\" r:id=\"rId" + n + "\"/>";
        entries.push_back({"xl/worksheets/sheet" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<sheetData>" +
                               parts.sheets[i].second + "</sheetData></worksheet>"});
    }
    if (parts.styles) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/styles\" Target=\"" +
                parts.stylesTarget + "\"/>";
        // A target with a leading slash counts from the package root, any other from xl/:
        // "/xl/strings/shared.xml" is stored as "xl/strings/shared.xml", and "styles.xml" as
        // "xl/styles.xml".
        const std::string target = parts.stylesTarget;
        entries.push_back({target[0] == '/' ? target.substr(1) : "xl/" + target, *parts.styles});
    }
    if (parts.sharedStrings) {
        rels += "<Relationship Id=\"rIdT\" Type=\"" + rel + "/sharedStrings\" Target=\"" +
                parts.sharedStringsTarget + "\"/>";
        const std::string target = parts.sharedStringsTarget;
        entries.push_back(
            {target[0] == '/' ? target.substr(1) : "xl/" + target, *parts.sharedStrings});
    }
    rels += "</Relationships>";
    workbook += "</sheets></workbook>";
    entries.insert(entries.begin(),
                   {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}});
    writeZip(file, entries);
}

// The body and styles are inserted as they are and may use only the prefixes declared here:
// office, style, text, table and fo. The mimetype entry comes first, as the format asks.
void writeOds(const fs::path& file, const std::string& spreadsheetBody,
              const std::string& automaticStyles) {
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\"><office:automatic-styles>" +
        automaticStyles + "</office:automatic-styles><office:body><office:spreadsheet>" +
        spreadsheetBody + "</office:spreadsheet></office:body></office:document-content>";
    writeZip(file, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", content}});
}

std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> readTexts(
    const fs::path& file) {
    pkg_spreadsheet::Spreadsheet spreadsheet(file);
    // The sheets are filled by this call, so it has to come before sheets().
    spreadsheet.readSync();
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> out;
    for (const auto& [name, sheet] : spreadsheet.sheets()) out.emplace_back(name, sheet->data);
    return out;
}

// The program is started by path without a PATH search, so argv[0] must name the file itself. An
// exit code of -1 means that the pipes could not be made or that the child did not exit normally,
// as after a timeout.
ProcessResult run(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& env, int timeoutSeconds) {
    ProcessResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // Inherited variables that env also sets are left out, so the child never sees two entries
        // for one key.
        if (!env.count(key)) envText.push_back(entry);
    }
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // The pointers lead into the strings of envText, which must not grow or change from here on.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    // Arguments and environment are ready before the fork, so the child needs nothing but plain
    // system calls before execve.
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own lets the timeout kill reach helpers that the program has
        // started as well.
        setpgid(0, 0);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // While the parent held these write ends open, its reads would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            kill(-pid, SIGKILL);
            break;
        }
        // A timeout or an interrupting signal goes back to the top, where the remaining time is
        // worked out anew. Watching both pipes keeps a child from blocking on a full one while the
        // parent waits for the other.
        if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe drops out while the other
                // is still drained.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string pythonWithOpenpyxl() {
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
        if (!fs::exists(candidate)) continue;
        // Starting the import proves that the module loads for this interpreter; finding the
        // program alone would not.
        if (run({candidate, "-c", "import openpyxl"}).exitCode == 0) return candidate;
    }
    return {};
}

std::string soffice() {
    for (const char* candidate : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"}) {
        if (fs::exists(candidate)) return candidate;
    }
    return {};
}

// The extension is passed separately because format may also name an export filter. Success is
// judged by the output file and not by the exit code: a.ods with the extension xlsx must yield
// a.xlsx in outDir, which therefore should not hold such a file beforehand.
fs::path libreOfficeConvert(const fs::path& input, const std::string& format,
                            const std::string& extension, const fs::path& outDir,
                            const std::string& inputFilter) {
    // A private profile and HOME, so that parallel conversions never share state.
    const fs::path profile = outDir / ("lo_profile_" + extension);
    // Both folders are named by extension, so conversions running at the same time need different
    // output folders or extensions.
    const fs::path home = outDir / ("lo_home_" + extension);
    fs::create_directories(home);
    std::vector<std::string> argv = {soffice(), "-env:UserInstallation=file://" + profile.string(),
                                     "--headless", "--norestore"};
    if (!inputFilter.empty()) argv.push_back("--infilter=" + inputFilter);
    for (const std::string arg :
         {"--convert-to", format.c_str(), "--outdir", outDir.c_str(), input.c_str()}) {
        argv.push_back(arg);
    }
    const ProcessResult r =
        run(argv, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()}});
    const fs::path output = outDir / (input.stem().string() + "." + extension);
    if (!fs::exists(output)) {
        throw std::runtime_error("LibreOffice did not convert " + input.string() + ": " + r.out +
                                 r.err);
    }
    return output;
}

}  // namespace sheet_test
