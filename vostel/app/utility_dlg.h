// The pattern every utility dialog of vostel shares: start values from the start-up logic, the
// directory field and list box with their refills, double-clicks, a Browse button for a file, the
// OK checks, the wait cursor around RunUtility and the Help button; plus the registry through
// which each dialog's .cpp file adds itself (see README.md).
#pragma once

#include "framework/framework.h"
#include "vostel/shell/shell.h"

#include <memory>
#include <string>
#include <vector>

class CUtilityDlg : public CDialog {
public:
    explicit CUtilityDlg(UtilityKind kind);

    // Control values given by the new-document operation; applied when the dialog opens.
    void SetStartValues(std::vector<CStartValue> values) { m_startValues = std::move(values); }
    UtilityKind GetKind() const { return m_nKind; }

    // Performs the utility; answers whether it succeeded (the dialog closes with OK either way).
    virtual bool RunUtility() = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    // The directory and file(s) fields of a browsing dialog; derived classes call it first.
    void DoDataExchange(CDataExchange* pDX) override;
    // The required fields: shows the message and answers false to keep the dialog open.
    virtual bool CheckFields();

    void OnHelp();
    void OnDblClkList();
    // Refills the list box with the listing of "*.*" that the utility's rule asks for.
    void RefillList();
    // A Browse button: its click asks for a file with the file dialog and puts the path, in lower
    // case, in strFileName (a member of the derived dialog).
    void SetBrowseButton(int nButtonId, std::string& strFileName);

    std::string m_strDirectory; // the directory field (browsing dialogs)
    std::string m_strFiles;     // the file(s) field (browsing dialogs that have one)

private:
    void ApplyStartValues();
    void OnBrowse();
    int RadioButtonAt(int nFirstId, long nIndex) const;

    UtilityKind m_nKind;
    const CBrowseRule* m_pBrowse;
    std::vector<CStartValue> m_startValues;
    int m_nBrowseButtonId = 0;
    std::string* m_pBrowseFileName = nullptr;
};

using UtilityDialogFactory = std::unique_ptr<CUtilityDlg> (*)();

// A static object of this class in a dialog's .cpp file makes the dialog known to vostel.
class CUtilityRegistrar {
public:
    CUtilityRegistrar(UtilityKind kind, const CDialogTemplate& tmpl, UtilityDialogFactory factory);
};

// The dialog of kind, or null while none is registered.
std::unique_ptr<CUtilityDlg> CreateUtilityDialog(UtilityKind kind);
// The registered utilities in UtilityKind order.
std::vector<UtilityKind> RegisteredUtilities();
// Registers every registered dialog's template with the framework (start-up).
void RegisterUtilityResources();
