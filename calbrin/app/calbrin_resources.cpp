// calbrin's resource tables. The radio buttons come from the conversion table, so their order
// (Compress and Uncompress before Gzip) is the order of ConversionKind.
#include "calbrin/app/calbrin_resources.h"

#include "calbrin/convert/conversion.h"

namespace {

// Builds the list in three stages: the edit fields, one radio button per row of CONVERSIONS, then
// the rest. The radios must stay in table order, because the checked button's position travels
// through m_nProgram to RunConversion as the kind.
std::vector<CControlTemplate> ConvertControls()
{
    std::vector<CControlTemplate> controls = {
        {CTRL_EDIT, IDC_FROM, "", 10, 20, 90, 12, STYLE_AUTOHSCROLL},
        {CTRL_EDIT, IDC_TO, "", 10, 50, 90, 12, STYLE_AUTOHSCROLL},
        {CTRL_EDIT, IDC_UNIX_NAME, "", 10, 80, 90, 12, STYLE_AUTOHSCROLL},
    };
    // Button i sits at y = 110 + 10 * i, so the eight run from 110 to 180 and the last ends at
    // 190, inside the Program box that spans 100 to 195. A ninth would end at 200, across the
    // border.
    for (int i = 0; i < CONVERSION_COUNT; ++i)
        controls.push_back({CTRL_RADIO, CONVERSIONS[i].m_nRadioId, CONVERSIONS[i].m_pszRadioText, 15,
                            110 + 10 * i, 70, 10});
    const CControlTemplate rest[] = {
        {CTRL_EDIT, IDC_CURRENT_DIR, "", 115, 20, 90, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
        {CTRL_LISTBOX, IDC_DIR_LIST, "", 115, 40, 85, 90, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 130, 140, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 130, 160, 50, 14},
        {CTRL_BUTTON, IDC_HELP, "Help...", 130, 180, 50, 14},
        {CTRL_LABEL, IDC_STATIC, "From File/Directory:", 10, 10, 90, 8},
        {CTRL_LABEL, IDC_STATIC, "To File/Directory:", 10, 40, 90, 8},
        {CTRL_LABEL, IDC_STATIC, "Current Directory:", 115, 10, 90, 8},
        {CTRL_LABEL, IDC_STATIC, "UNIX name (Uuencode)", 10, 70, 90, 8},
        {CTRL_GROUPBOX, IDC_STATIC, "Program", 10, 100, 90, 95},
    };
    controls.insert(controls.end(), std::begin(rest), std::end(rest));
    return controls;
}

} // namespace

const CResourceTable& CalbrinResources()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The menu and the first string share IDR_MAINFRAME, the id InitInstance gives the
    // document template.
    static const CResourceTable resources = {
        .dialogs = {{.nId = IDD_CONVERT, .pszCaption = "Calbrin", .x = 0, .y = 0, .cx = 214, .cy = 206,
                     .pszFont = "MS Sans Serif", .nPointSize = 8, .nStyle = DLG_NONE,
                     .controls = ConvertControls()}},
        .menus = {{IDR_MAINFRAME, {{"&File", {{"E&xit", ID_APP_EXIT}}}}}},
        .strings = {{IDR_MAINFRAME, "Calbrin\nCalbrin\n"}, {AFX_IDS_APP_TITLE, "Calbrin Windows Application"}},
    };
    return resources;
}
