// The registration database below HKEY_CLASSES_ROOT, kept in a text file of ours in the Windows
// directory. Keys it does not hold are answered from the desktop's shared MIME database when one
// is installed.
#pragma once

#include <memory>
#include <string>

namespace platform {

class CRegKey {
public:
    CRegKey();
    ~CRegKey();
    CRegKey(CRegKey&&) noexcept;
    CRegKey& operator=(CRegKey&&) noexcept;

    // RegOpenKey below HKEY_CLASSES_ROOT; false when the key does not exist. An empty path is the root.
    bool Open(const std::string& keyPath);
    void Close();
    bool IsOpen() const;

    // RegQueryValue: the default value of subkey (empty: this key), cut to capacity - 1.
    bool QueryValue(const std::string& subKey, std::string& value, std::size_t capacity) const;
    // RegSetValue with REG_SZ: creates the subkey when needed.
    bool SetValue(const std::string& subKey, const std::string& value);
    // RegEnumKey: the name of the index-th subkey of this key; false past the end. The names are
    // read when index 0 is asked (or nothing was read yet) and kept for the later indices.
    bool EnumKey(std::size_t index, std::string& name) const;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

// Path of the database file; $CORVANE_REGISTRY overrides it (tests).
std::string RegistryPath();

} // namespace platform
