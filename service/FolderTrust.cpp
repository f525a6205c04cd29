/*
 * Decides over plain data, without a system call, whether an untrusted account could change what
 * the service runs. Judge walks the chain and returns at the first object that fails, testing each
 * for a read error, its owner, a missing access list and then its entries. Which rights count
 * depends on the object's role; RightsText puts the counted ones into words.
 */
#include "service/FolderTrust.h"
#include <algorithm>

namespace folder_trust {

namespace {

std::uint32_t ChangingRights(Role role)
{
    switch (role) {
    case Role::Program:
    case Role::Library:
        return kChangesFile;
    case Role::Folder:
        return kChangesFolder;
    case Role::FolderAbove:
        return kChangesFolderAbove;
    }
    // For a value outside the enum: the widest of the three sets, so a mistake errs towards
    // refusing.
    return kChangesFolder;
}

// Stand for someone else, never for an account a process runs as.
bool IsPlaceholder(const std::string& sid)
{
    return sid == kCreatorOwnerSid || sid == kCreatorGroupSid || sid == kOwnerRightsSid;
}

Verdict Found(Finding finding, const ObjectSecurity& object)
{
    Verdict verdict;
    verdict.finding = finding;
    verdict.path = object.path;
    return verdict;
}

}  // namespace

bool IsTrustedAccount(const std::string& sid, const std::vector<std::string>& administrators)
{
    if (sid == kSystemSid || sid == kAdministratorsSid || sid == kTrustedInstallerSid)
        return true;
    return std::find(administrators.begin(), administrators.end(), sid) != administrators.end();
}

Verdict Judge(Drive drive, const std::vector<ObjectSecurity>& chain, const std::vector<std::string>& administrators)
{
    if (drive != Drive::Fixed) {
        Verdict verdict;
        verdict.finding = Finding::OnDrive;
        verdict.path = chain.empty() ? std::string() : chain.front().path;
        return verdict;
    }
    for (const ObjectSecurity& object : chain) {
        // Must come first: an object that could not be read has no owner, and would be reported as
        // owned by nobody.
        if (object.readError != 0) {
            Verdict verdict = Found(Finding::UnreadableSecurity, object);
            verdict.error = object.readError;
            return verdict;
        }
        // Judged apart from the entries because Windows lets an owner change the permissions even
        // when no entry grants it.
        if (!IsTrustedAccount(object.ownerSid, administrators)) {
            Verdict verdict = Found(Finding::OwnedBy, object);
            verdict.sid = object.ownerSid;
            return verdict;
        }
        if (!object.hasDacl) {
            Verdict verdict = Found(Finding::NoAccessList, object);
            verdict.sid = kEveryoneSid;
            return verdict;
        }
        const std::uint32_t counted = ChangingRights(object.role);
        for (const AccessEntry& entry : object.entries) {
            if (!entry.allows || entry.inheritOnly || IsPlaceholder(entry.sid)
                || IsTrustedAccount(entry.sid, administrators))
                continue;
            // Users who may add subfolders (0x4) to a drive's root give 0 against the rights for a
            // folder above and pass; the same entry on the program's own folder gives 0x4 and is
            // refused.
            if ((entry.mask & counted) != 0) {
                Verdict verdict = Found(Finding::ChangeableBy, object);
                verdict.sid = entry.sid;
                verdict.rights = entry.mask & counted;
                return verdict;
            }
        }
    }
    return Verdict();
}

std::string RightsText(std::uint32_t rights)
{
    struct Named {
        std::uint32_t right;
        const char* name;
    };
    static const Named kNames[] = {
        {kGenericAll, "full control"},
        {kGenericWrite, "write"},
        {kWriteData, "write or add files"},
        {kAppendData, "append or add folders"},
        {kDelete, "delete or rename"},
        {kDeleteChild, "delete or rename what it holds"},
        {kWriteDac, "change permissions"},
        {kWriteOwner, "take ownership"},
    };
    std::string text;
    // Words come in the table's order: 0x00010002 gives "write or add files, delete or rename".
    // Bits without a row are left out, and 0 gives an empty text.
    for (const Named& named : kNames) {
        if ((rights & named.right) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += named.name;
    }
    return text;
}

}  // namespace folder_trust
