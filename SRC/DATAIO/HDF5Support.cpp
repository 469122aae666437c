// HDF5 build: the library side of the HDF5 particle reader (linked only into pelistra3-hdf5 and
// the tests of the reader). The library build is not thread-safe, so every call into it is
// made under one mutex; its exceptions and error stacks are caught and reported as text.
#include "BASE/BuildInfo.h"
#include "DATAIO/ReadHDF5Data.h"
#include <H5Cpp.h>
#include <algorithm>
#include <cstdio>
#include <wx/intl.h>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <vector>
#include <unistd.h>

namespace {
std::mutex GCMutexHDF5;

// Walks deeper than this or beyond this many entries are taken as a broken (cyclic) file.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxEntries = 1000000;

wxString TypeTextOf(const H5::DataType& type)
{
    if (type.getClass() == H5T_STRING)
        return "string";
    hid_t native = H5Tget_native_type(type.getId(), H5T_DIR_DEFAULT);
    const struct {
        const H5::PredType* pred;
        const char* text;
    } natives[] = {
        {&H5::PredType::NATIVE_CHAR, "char"},   {&H5::PredType::NATIVE_UCHAR, "uchar"},
        {&H5::PredType::NATIVE_SHORT, "short"}, {&H5::PredType::NATIVE_INT, "int"},
        {&H5::PredType::NATIVE_UINT, "uint"},   {&H5::PredType::NATIVE_LLONG, "llong"},
        {&H5::PredType::NATIVE_ULLONG, "ullong"}, {&H5::PredType::NATIVE_FLOAT, "float"},
        {&H5::PredType::NATIVE_DOUBLE, "double"},
    };
    wxString result;
    for (const auto& n : natives)
        if (H5Tequal(type.getId(), n.pred->getId()) > 0 || (native >= 0 && H5Tequal(native, n.pred->getId()) > 0))
            result = n.text;
    if (native >= 0)
        H5Tclose(native);
    return result;
}

std::unique_ptr<AttribItem_cls> MakeAttrib(H5::Attribute& attr, const std::string& owner)
{
    auto item = std::make_unique<AttribItem_cls>();
    item->mOwner = wxString::FromUTF8(owner.c_str());
    item->mName = wxString::FromUTF8(attr.getName().c_str());
    H5::DataType type = attr.getDataType();
    item->mType = TypeTextOf(type);
    H5::DataSpace space = attr.getSpace();
    const hssize_t points = space.getSimpleExtentNpoints();
    const H5T_class_t cls = type.getClass();
    if (cls == H5T_STRING) {
        if (points == 1) {
            H5std_string s;
            attr.read(type, s);
            item->mValue = wxString::FromUTF8(s.c_str());
        }
        return item;
    }
    if ((cls != H5T_INTEGER && cls != H5T_FLOAT) || points < 1)
        return item;
    const bool isUnsigned = cls == H5T_INTEGER && H5Tget_sign(type.getId()) == H5T_SGN_NONE;
    const wxString suffix = cls == H5T_FLOAT ? (type.getSize() == 8 ? "(double)" : "(float)")
                                             : (type.getSize() <= 4 ? (isUnsigned ? "(uint)" : "(int)") : "(llong)");
    if (points == 1) {
        if (cls == H5T_FLOAT) {
            double v = 0;
            attr.read(H5::PredType::NATIVE_DOUBLE, &v);
            item->mFloat = static_cast<float>(v);
            item->mIsFloat = true;
            item->mValue = wxString::Format("%f", item->mFloat) + suffix;
        } else {
            long long v = 0;
            attr.read(H5::PredType::NATIVE_LLONG, &v);
            item->mIsInt = v >= INT32_MIN && v <= INT32_MAX;
            item->mInt = item->mIsInt ? static_cast<int32_t>(v) : 0;
            item->mValue = wxString::Format("%lld", v) + suffix;
        }
        return item;
    }
    // Array attributes are shown element by element (attributes are small by the format).
    const size_t shown = static_cast<size_t>(std::min<hssize_t>(points, 4096));
    wxString text;
    if (cls == H5T_FLOAT) {
        std::vector<double> v(static_cast<size_t>(points));
        attr.read(H5::PredType::NATIVE_DOUBLE, v.data());
        for (size_t i = 0; i < shown; ++i)
            text << wxString::Format(type.getSize() == 8 ? "%g " : "%f ", v[i]);
    } else {
        std::vector<long long> v(static_cast<size_t>(points));
        attr.read(H5::PredType::NATIVE_LLONG, v.data());
        for (size_t i = 0; i < shown; ++i)
            text << wxString::Format("%lld ", v[i]);
    }
    item->mValue = text + suffix;
    return item;
}

void ReadAttributes(H5::H5Object& object, const std::string& owner, ReadHDF5Data_cls& r)
{
    const int n = object.getNumAttrs();
    for (int i = 0; i < n; ++i) {
        H5::Attribute a = object.openAttribute(static_cast<unsigned>(i));
        r.mAttributes.push_back(MakeAttrib(a, owner));
    }
}

void WalkGroup(H5::Group& group, const std::string& path, int depth, ReadHDF5Data_cls& r)
{
    if (depth > kMaxDepth)
        throw std::runtime_error("groups are nested too deeply (a cyclic file?)");
    const hsize_t n = group.getNumObjs();
    for (hsize_t i = 0; i < n; ++i) {
        if (r.mEntries.size() >= kMaxEntries)
            throw std::runtime_error("too many groups and datasets");
        const std::string name = group.getObjnameByIdx(i);
        const std::string full = path + "/" + name;
        const H5O_type_t kind = group.childObjType(name);
        auto entry = std::make_unique<DataSetAndName_cls>();
        entry->mName = name;
        entry->mPath = full;
        if (kind == H5O_TYPE_GROUP) {
            entry->mKind = HDF5_GROUP;
            entry->mKindText = "GROUP";
            r.mEntries.push_back(std::move(entry));
            H5::Group child = group.openGroup(name);
            ReadAttributes(child, name, r);
            WalkGroup(child, full, depth + 1, r);
        } else if (kind == H5O_TYPE_DATASET) {
            entry->mKind = HDF5_DATASET;
            entry->mKindText = "DATASET";
            H5::DataSet ds = group.openDataSet(name);
            H5::DataType type = ds.getDataType();
            const H5T_class_t cls = type.getClass();
            entry->mNumeric = cls == H5T_INTEGER || cls == H5T_FLOAT;
            H5::DataSpace space = ds.getSpace();
            const int rank = space.getSimpleExtentNdims();
            std::vector<hsize_t> dims(static_cast<size_t>(std::max(rank, 0)));
            if (rank > 0)
                space.getSimpleExtentDims(dims.data());
            for (hsize_t d : dims)
                entry->mDims.push_back(static_cast<int64_t>(std::min<hsize_t>(d, INT64_MAX)));
            entry->mInfo = TypeTextOf(type) + "(" + entry->GetStrDim() + ")";
            const long double wanted = static_cast<long double>(entry->GetNPoints()) * type.getSize();
            entry->mBacked = static_cast<long double>(ds.getStorageSize()) * 1000.0L + 4096.0L >= wanted;
            r.mEntries.push_back(std::move(entry));
        } else if (kind == H5O_TYPE_NAMED_DATATYPE) {
            entry->mKind = HDF5_TYPE;
            entry->mKindText = "TYPE";
            r.mEntries.push_back(std::move(entry));
        }
    }
}

// The structure walk of one file: attributes of the file, then the groups from the root.
void WalkFile(const std::string& name, ReadHDF5Data_cls& r)
{
    H5::H5File file(name.c_str(), H5F_ACC_RDONLY);
    ReadAttributes(file, "File", r);
    H5::Group root = file.openGroup("/");
    WalkGroup(root, "", 0, r);
}

// Files whose walk ended normally in a child, by name, size and change time: a series reads
// the same file's structure for every step.
using FileStamp = std::tuple<std::string, off_t, time_t, long>;
std::map<FileStamp, bool> gCheckedFiles;

bool StampOf(const std::string& name, FileStamp& stamp)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0)
        return false;
    stamp = FileStamp(name, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

// The walk program: given by hand (tests), beside the running program, or where the build put it.
// Empty when there is none.
std::string WalkProgramPath()
{
    if (!ReadHDF5Data_cls::msWalkProgram.empty())
        return ReadHDF5Data_cls::msWalkProgram;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.erase(dir.rfind('/') + 1);
        const std::string beside = dir + "pelistra3-hdf5-walk";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
#ifdef P3_HDF5_WALK_PROGRAM
    if (::access(P3_HDF5_WALK_PROGRAM, X_OK) == 0)
        return P3_HDF5_WALK_PROGRAM;
#endif
    return std::string();
}

// Starts the walk program on one file. Returns the child's pid, or -1 with errno set.
pid_t StartWalkChild(const std::string& program, const std::string& name)
{
    // Arguments are made before the spawn; the file name is an argument, never shell text.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

// Malformed files can make the library itself read out of bounds while it lists attributes, far
// below our code: the walk runs first in a child process, the walk program (the same walk, a
// fresh process: a fork of this threaded program could stall on a lock another thread held),
// and the program walks the file itself only when the child's walk ended normally. A crash, a
// signal or a walk that does not end is a message naming the file.
bool WalkSafelyInChild(const std::string& name, const wxString& shown, wxString& error)
{
    FileStamp stamp;
    const bool stamped = StampOf(name, stamp);
    if (stamped && gCheckedFiles.count(stamp))
        return true;
    const std::string program = WalkProgramPath();
    if (program.empty()) {
        error << "HDF5 Error. " << shown
              << ": the structure check program pelistra3-hdf5-walk was not found beside the program; the file is not opened.\n";
        return false;
    }
    const pid_t pid = StartWalkChild(program, name);
    if (pid < 0) {
        error << "HDF5 Error. " << shown << ": the structure check could not start (" << std::strerror(errno) << ")\n";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(ReadHDF5Data_cls::msChildWalkTimeoutSeconds.load());
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            error << "HDF5 Error. " << shown << ": the structure check was lost\n";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            error << "HDF5 Error. " << shown << ": reading the file's structure did not finish within "
                  << wxString::Format("%g", ReadHDF5Data_cls::msChildWalkTimeoutSeconds.load())
                  << " seconds; the file is not opened.\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        error << "HDF5 Error. " << shown << ": reading the file's structure crashed (signal " << sig << ", "
              << wxString::FromUTF8(strsignal(sig)) << "); the file is damaged and is not opened.\n";
        return false;
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
        error << "HDF5 Error. " << shown << ": reading the file's structure failed; the file is not opened.\n";
        return false;
    }
    if (stamped && WEXITSTATUS(status) == 0)
        gCheckedFiles[stamp] = true;
    return true;
}
}  // namespace

std::atomic<double> ReadHDF5Data_cls::msChildWalkTimeoutSeconds{30.0};
std::string ReadHDF5Data_cls::msWalkProgram;

int ReadHDF5Data_cls::WalkStructureOnly(const std::string& name)
{
    try {
        H5::Exception::dontPrint();
        ReadHDF5Data_cls scratch;
        WalkFile(name, scratch);
        return 0;
    } catch (...) {
        return 1;  // an ordinary read error: the program's own walk reports it
    }
}

bool HDF5ReaderAvailable()
{
    return true;
}

ReadHDF5Data_cls::ReadHDF5Data_cls()
{
    AddTags();
}

ReadHDF5Data_cls::~ReadHDF5Data_cls() = default;

bool ReadHDF5Data_cls::ReadStructure(const wxString& path)
{
    std::lock_guard<std::mutex> lock(GCMutexHDF5);
    const std::string name = path.utf8_string();
    // A named pipe or a device would block the open (and the library's own) for good: only a
    // plain file is read, and the test opens without waiting.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        mErrorText << wxGetTranslation("File Open Failed") << ": " << path << " (" << std::strerror(errno) << ")\n";
        return false;
    }
    struct stat st;
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!plain) {
        mErrorText << "\"" << path << "\" is not a plain file\n";
        return false;
    }
    try {
        H5::Exception::dontPrint();
        if (!H5::H5File::isHdf5(name.c_str()))
            return false;
        H5::H5Library::checkVersion(H5_VERS_MAJOR, H5_VERS_MINOR, H5_VERS_RELEASE);
        if (!WalkSafelyInChild(name, path, mErrorText))
            return false;
        WalkFile(name, *this);
        return true;
    } catch (const H5::Exception& e) {
        mErrorText << "HDF5 Error. " << wxString::FromUTF8(e.getDetailMsg().c_str()) << "\n";
    } catch (const std::bad_alloc&) {
        mErrorText << "HDF5 Error. Out of memory while reading the file structure\n";
    } catch (const std::exception& e) {
        mErrorText << "HDF5 Error. " << e.what() << "\n";
    }
    mAttributes.clear();
    mEntries.clear();
    return false;
}

bool ReadHDF5Data_cls::ReadDataSetWhole(const DataSetAndName_cls& entry, HDF5MemType type, void* out,
                                        size_t elements)
{
    std::lock_guard<std::mutex> lock(GCMutexHDF5);
    try {
        H5::Exception::dontPrint();
        H5::H5File file(mPath.utf8_string().c_str(), H5F_ACC_RDONLY);
        H5::DataSet ds = file.openDataSet(entry.mPath);
        // The file may have changed since its structure was read.
        if (static_cast<size_t>(ds.getSpace().getSimpleExtentNpoints()) != elements) {
            mErrorText << "HDF5 Error. Dataset " << wxString::FromUTF8(entry.mName.c_str()) << " changed size\n";
            return false;
        }
        const H5::PredType& mem = type == HDF5_MEM_FLOAT ? H5::PredType::NATIVE_FLOAT
                                  : type == HDF5_MEM_INT ? H5::PredType::NATIVE_INT
                                                         : H5::PredType::NATIVE_UCHAR;
        if (elements > 0)
            ds.read(out, mem);
        return true;
    } catch (const H5::Exception& e) {
        mErrorText << "HDF5 Error. " << wxString::FromUTF8(entry.mName.c_str()) << ": "
                   << wxString::FromUTF8(e.getDetailMsg().c_str()) << "\n";
    }
    return false;
}
