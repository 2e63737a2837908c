/*
 * Sorts the folder's file system into a storage kind and says which kinds may hold the database.
 * probe reads the statfs magic number and maps it through a switch. For FUSE it also looks up the
 * folder's mount type in /proc/self/mountinfo, choosing the longest mount point that contains the
 * folder. The mount-point field is unescaped first so it compares with the folder's real path.
 */
#include "platform/DriveType.h"

#include <fstream>
#include <sstream>
#include <sys/vfs.h>

namespace drivetype {

namespace {

// The magic FUSE mounts report. Only for this value is the mount table read and the type name
// consulted.
constexpr unsigned long kFuse = 0x65735546;

// The mount table writes space, tab, newline and backslash as octal escapes.
std::string unescapeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three digits after the backslash, and the first must be 0 to 3 so the
        // value fits a byte. For example, "\040" gives 0 x 64 + 4 x 8 + 0 = 32.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char* d = field.data() + i + 1;
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' && d[2] <= '7') {
                out += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The type of the mount that holds the folder, from /proc/self/mountinfo (longest prefix).
std::string mountTypeOf(const std::string& folder)
{
    std::ifstream in("/proc/self/mountinfo");
    std::string line, best, bestType;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, dev, root, mountPoint, word;
        // These are the first five fields. The loop after them skips the optional fields up to the
        // "-" separator, after which the file-system type follows.
        fields >> id >> parent >> dev >> root >> mountPoint;
        mountPoint = unescapeMountField(mountPoint);
        while (fields >> word && word != "-") {
        }
        std::string type;
        fields >> type;
        // The root mount contains every folder. Otherwise a prefix must end at a '/', so
        // "/mnt/data2" is not counted as under "/mnt/data".
        bool under = folder == mountPoint || mountPoint == "/" ||
                     (folder.compare(0, mountPoint.size(), mountPoint) == 0 && folder.size() > mountPoint.size() &&
                      folder[mountPoint.size()] == '/');
        // With ">=", a later line for a mount point of the same length replaces an earlier one.
        if (under && mountPoint.size() >= best.size()) {
            best = mountPoint;
            bestType = type;
        }
    }
    return bestType;
}

} // namespace

Kind classifyFileSystem(unsigned long magic, const std::string& mountType)
{
    switch (magic) {
    case 0x6969:     // NFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x517B:     // SMB
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x73757245: // Coda
    case 0x564C:     // NCP
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x0BD00BD0: // Lustre
    case 0x47504653: // GPFS
    case 0x7461636F: // OCFS2
    case 0x01161970: // GFS2
        return Kind::network;
    case 0x9660:     // ISO 9660
    case 0x15013346: // UDF
        return Kind::optical;
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
        return Kind::ramDisk;
    case kFuse: {
        // FUSE carries both local and remote file systems; the remote ones we know by name.
        static const char* const remote[] = {"sshfs",     "rclone",    "s3fs",       "gcsfuse",  "davfs",
                                             "curlftpfs", "glusterfs", "gvfsd-fuse", "smbnetfs", "cephfs",
                                             "moosefs",   "goofys",    "blobfuse",   "juicefs"};
        // "fuse.sshfs" is compared as "sshfs". A type without the prefix is compared as it stands.
        std::string sub = mountType.rfind("fuse.", 0) == 0 ? mountType.substr(5) : mountType;
        for (const char* r : remote)
            if (sub == r)
                return Kind::network;
        // A FUSE type not in the list, or an empty one, counts as local.
        return Kind::fixed;
    }
    default: return Kind::fixed;
    }
}

// Network, optical and unknown storage are refused.
bool allowsDatabase(Kind kind) { return kind == Kind::fixed || kind == Kind::removable || kind == Kind::ramDisk; }

Kind probe(const std::string& folder)
{
    struct statfs fs {};
    // When statfs fails, for instance on a missing folder, the kind is unknown and allowsDatabase
    // refuses it.
    if (::statfs(folder.c_str(), &fs) != 0)
        return Kind::unknown;
    // The value is kept to its low 32 bits so it compares with the 32-bit constants in the switch.
    unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
    return classifyFileSystem(magic, magic == kFuse ? mountTypeOf(folder) : std::string());
}

} // namespace drivetype
