// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the main window's controls. Each control's objectName is
// its number, which the window's state, its tests and its readers of the
// template know it by; so the values stay as they are.
#pragma once

namespace lexikorn {

enum ControlId : int {
    kIdEnd = 1,  // "Einde"
    // "Aantal tekens": the lengths 2 to 5, then 6 to 19 and more.
    kIdLength2 = 1000,
    kIdLength3 = 1001,
    kIdLength4 = 1002,
    kIdLength5 = 1003,
    kIdAllLengths = 1013,
    kIdNoLengths = 1014,
    kIdLength6 = 1015,
    kIdLength7 = 1016,
    kIdLength8 = 1017,
    kIdLength9 = 1018,
    kIdLength10 = 1019,
    kIdLength11 = 1020,
    kIdLength12 = 1021,
    kIdLength13 = 1022,
    kIdLength14 = 1023,
    kIdLength15 = 1024,
    kIdLength16 = 1025,
    kIdLength17 = 1026,
    kIdLength18 = 1027,
    kIdLength19 = 1028,  // "19+"
    // "Zoektype".
    kIdSequence = 1029,
    kIdAnagram = 1030,
    kIdSet = 1031,
    kIdSubset = 1032,
    kIdAnagramMinus = 1033,
    kIdFrequency = 1108,
    kIdStack = 1119,
    kIdProduct = 1120,
    kIdSum = 1121,
    kIdTelephone = 1122,
    // The pattern, its maximum and the list.
    kIdSearch = 1100,  // "&Ga zoeken"
    kIdPattern = 1101,
    kIdChooseFile = 1104,
    kIdResultList = 1105,
    kIdMax100 = 1134,
    kIdMax500 = 1135,
    kIdMax1000 = 1136,
    kIdMax15000 = 1137,
    kIdWriteResult = 1138,
    kIdProgress = 1142,
    kIdHelp = 1145,
    kIdInterrupt = 1147,
    kIdFont = 1148,
    // The sources 1 to 4 of the settings file.
    kIdSource2 = 1150,
    kIdSource1 = 1151,
    kIdSearchWithin = 1152,
    kIdCopy = 1153,
    kIdClipboard = 1154,
    kIdCase = 1155,  // "Hoofd"/"Klein"
    kIdPrint = 1156,
    kIdSort = 1158,
    kIdSource3 = 1159,
    kIdSource4 = 1160,
    kIdWith = 1161,     // "Met:"
    kIdWithout = 1162,  // "Zonder:"
    kIdWithLength = 1163,
    kIdFocus = 1164,  // the hidden button that puts the focus on the pattern
    kIdIjOneLetter = 1165,
    kIdRestore = 1166,  // "&Vorige"
    kIdSlashSet = 1168,
    kIdBackslashSet = 1169,
    kIdIjSquare = 1170,
    kIdRankByUse = 1171,
    kIdClue = 1172,     // "Omschrijving:"
    kIdSource5 = 1173,  // the fifth source, the letter games' set
    kIdRack = 1174,     // "Letterbak:"
};

}  // namespace lexikorn
