// Where FCOMM's controls stand, from the form's design: left, top, width and height
// in pixels of the parent's client area. The window builds from these rows and the
// start-up test reads them. A width of 0 is a label that sizes itself to its caption
// from its top left.
#pragma once

#include <QRect>

#include <array>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>

namespace valdrin::layout {

struct Place {
    std::string_view name;
    QRect rect;
};

// The client area's controls in the form's order, in which the window builds them: a
// later one lies over the earlier ones. Those right of 711 or below 485 lie outside
// the client area. BTCon, BtDiscon and BtExit keep their distance from the window's
// right edge instead of their left (FormResize). The dial KD and the chart Chtshow
// place themselves (the chart where its model puts it, which moves it when enlarged).
inline constexpr std::array kClientArea = {
    Place{"USBtxt", {334, 496, 0, 0}},
    Place{"RecordNew", {246, 178, 23, 21}},
    Place{"Print", {110, 420, 33, 25}},
    Place{"OpenDataFiles", {268, 178, 23, 21}},
    Place{"saveas", {290, 178, 23, 21}},
    Place{"BtPrint", {312, 178, 22, 21}},
    Place{"ReadBtn", {622, 316, 81, 22}},
    Place{"ClearBtn", {533, 245, 81, 21}},
    Place{"InfoBtn", {766, 241, 57, 22}},
    Place{"USBCon", {168, 2, 94, 25}},
    Place{"COMCon", {65, 2, 94, 25}},
    Place{"USBtxt1", {334, 512, 0, 0}},
    Place{"Panel2", {2, 199, 334, 25}},
    Place{"Report1", {30, 581, 825, 209}},  // the unnamed panel that holds the report layout Report1
    Place{"RepeatSet", {1, 178, 54, 20}},
    Place{"DBGrid1", {1, 200, 334, 281}},
    Place{"Panel1", {0, 28, 334, 129}},
    Place{"Panel3", {9, 469, 334, 47}},
    Place{"PBar2", {0, 157, 334, 17}},
    Place{"KD", {337, 28, 371, 143}},
    Place{"BtCOM2", {3, 2, 61, 24}},
    Place{"BTCon", {494, 535, 105, 26}},
    Place{"BtDiscon", {382, 535, 105, 26}},
    Place{"BtExit", {598, 535, 65, 26}},
    Place{"BtCOM1", {3, 2, 61, 24}},
    Place{"BtCOM3", {3, 2, 61, 24}},
    Place{"BtCOM4", {3, 2, 61, 24}},
    Place{"RecordSI", {55, 178, 143, 20}},
    Place{"RecordSITime", {157, 178, 27, 21}},
    Place{"IFQuellix", {36, 493, 97, 17}},
    Place{"IFTeskar", {145, 493, 97, 17}},
    Place{"IFMorvane", {254, 493, 97, 17}},
    Place{"IFBrevast", {36, 517, 97, 17}},
    Place{"IFDornel", {145, 517, 97, 17}},
    Place{"IFOlvira", {254, 517, 97, 17}},
    Place{"IFPendry", {36, 541, 97, 17}},
    Place{"IFSaltorn", {145, 541, 97, 17}},
    Place{"IFOtherT", {254, 541, 97, 17}},
    Place{"Memo1", {366, 500, 65, 26}},
    Place{"Chtshow", {336, 172, 371, 309}},
    Place{"SetFeature", {441, 505, 81, 21}},
    Place{"DevListBox", {766, 327, 5, 25}},
    Place{"HistoryListBox", {766, 29, 5, 23}},
    Place{"BitBtn1", {651, 2, 57, 25}},
    Place{"RecallDataTest", {510, 5, 75, 17}},
};

// On the dial panel KD, over its picture.
inline constexpr std::array kDialPanel = {
    Place{"CONok", {5, 5, 25, 24}},
    Place{"CONokN", {5, 5, 25, 24}},
    Place{"oltext", {109, 72, 113, 49}},
};

// On the recall panel Panel2.
inline constexpr std::array kRecallPanel = {
    Place{"RecallCheck", {2, 4, 88, 17}}, Place{"Label2", {92, 6, 0, 0}},   Place{"TimeH", {150, 2, 20, 21}},
    Place{"Label3", {172, 6, 0, 0}},      Place{"TimeM", {177, 2, 20, 21}}, Place{"Label4", {199, 6, 0, 0}},
    Place{"TimeS", {204, 2, 20, 21}},     Place{"Label1", {232, 6, 0, 0}},  Place{"TimeInt", {278, 2, 27, 21}},
    Place{"Label5", {308, 6, 0, 0}},
};

// On the limits panel Panel3.
inline constexpr std::array kLimitsPanel = {
    Place{"SetMaxB", {4, 3, 66, 17}},    Place{"Setmax", {72, 1, 52, 21}},   Place{"SetMinB", {4, 25, 66, 17}},
    Place{"SetMin", {72, 23, 52, 21}},   Place{"Label12", {134, 4, 0, 0}},   Place{"Label11", {134, 26, 0, 0}},
    Place{"MaxText", {184, 3, 0, 0}},    Place{"MinText", {184, 25, 0, 0}},  Place{"MaxTextU", {250, 4, 0, 0}},
    Place{"MinTextU", {250, 26, 0, 0}},
};

// The row of a control by name, or null.
constexpr const Place* findPlace(std::string_view name)
{
    for (std::span<const Place> table : {std::span<const Place>(kClientArea), std::span<const Place>(kDialPanel),
                                         std::span<const Place>(kRecallPanel), std::span<const Place>(kLimitsPanel)})
        for (const Place& p : table)
            if (p.name == name)
                return &p;
    return nullptr;
}

// The place of a control that the tables hold.
constexpr QRect place(std::string_view name)
{
    const Place* p = findPlace(name);
    if (!p)
        throw std::out_of_range("no place in the window's layout");
    return p->rect;
}

} // namespace valdrin::layout
