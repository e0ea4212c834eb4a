#pragma once
// Named string ids of the shipped language files (content/resources/Languages/<tag>/). The numbers
// are the positions in the files' "texts" arrays: change both together. Texts marked "format" take
// composite-format arguments ({0}, {1}, ...) in the order given.
namespace Kovalto::StringIds {

// Tag "API": the reward layer's popups, forms and windows (0-99), then the game's own screens (100 up).
namespace API {
inline constexpr const char* kTag = "API";

// Popups and buttons shared by many windows.
inline constexpr int SuccessHeader = 0;        // header of the registration and confirmed-email popups
inline constexpr int Loading = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 3;
inline constexpr int No = 4;
inline constexpr int Ok = 5;                   // button of the error and Pix popups
inline constexpr int Close = 6;
inline constexpr int Back = 7;
inline constexpr int Continue = 8;
inline constexpr int PleaseWait = 9;

// Registration form and email confirmation.
inline constexpr int RegisterTitle = 10;
inline constexpr int FieldFullName = 11;
inline constexpr int FieldEmail = 12;
inline constexpr int FieldEmailAgain = 13;
inline constexpr int FieldBirthDate = 14;
inline constexpr int GenderFemale = 15;
inline constexpr int GenderMale = 16;
inline constexpr int InviteIndicationsMessage = 17; // format: {0} product name
inline constexpr int InvalidName = 18;
inline constexpr int InvalidEmail = 19;
inline constexpr int EmailsDiffer = 20;
inline constexpr int InvalidDate = 21;
inline constexpr int InvalidCpfCnpj = 22;
inline constexpr int InvalidPhone = 23;
inline constexpr int InvalidRandomKey = 24;
inline constexpr int InvalidCep = 25;
inline constexpr int FieldRequired = 26;
inline constexpr int InvalidInviteCode = 27;
inline constexpr int OwnInviteCode = 28;
inline constexpr int InvalidPayPalEmail = 29;
inline constexpr int RegisterConfirmData = 30;  // format: {0} name, {1} email, {2} birth date, {3} gender
inline constexpr int ConfirmationMailSent = 31;
inline constexpr int ResendMail = 32;
inline constexpr int ConfirmEmail = 33;
inline constexpr int RegisterInvitation = 34;
inline constexpr int FieldGender = 35;
inline constexpr int ResendIn = 36;             // followed by the countdown
inline constexpr int ForgotPasswordHeader = 37;
inline constexpr int SignIn = 38;
inline constexpr int FieldPassword = 39;

// Cash-out.
inline constexpr int TradePoints = 40;
inline constexpr int ChoosePayment = 41;
inline constexpr int Pix = 42;
inline constexpr int PayPal = 43;
inline constexpr int PixKeyKind = 44;
inline constexpr int KeyCpfCnpj = 45;
inline constexpr int KeyPhone = 46;
inline constexpr int KeyEmail = 47;
inline constexpr int KeyRandom = 48;
inline constexpr int PixHeader = 49;
inline constexpr int PixFailed = 50;
inline constexpr int RegisterDone = 51;
inline constexpr int RegisterConfirmHeader = 52;
inline constexpr int RegisterConfirmButton = 53;
inline constexpr int RegisterFixButton = 54;    // closes the confirmation popup
inline constexpr int EmailAlreadyConfirmed = 55;
inline constexpr int EmailConfirmedButton = 56;
inline constexpr int PixSent = 57;
inline constexpr int RequestSentHeader = 58;
inline constexpr int ErrorMessage = 59;
inline constexpr int ErrorHeader = 60;
inline constexpr int IndicationsErrorHeader = 61;
inline constexpr int RedeemIndications = 62;    // format: {0} cash value in reais (number)
inline constexpr int IndicationsMissing = 63;   // format: {0} indications still needed
inline constexpr int StatusDone = 64;
inline constexpr int StatusPending = 65;
inline constexpr int PayPalSent = 66;

// Invitations.
inline constexpr int CopyCode = 67;
inline constexpr int CodeCopied = 68;
inline constexpr int ShareWhatsapp = 69;
inline constexpr int ShareText = 70;            // format: {0} product, {1} store link, {2} code, {3} short link
inline constexpr int YourInviteCode = 71;
inline constexpr int EnterInviteCode = 72;
inline constexpr int EnterInviteCodeHint = 73;
inline constexpr int InviteCodeAccepted = 74;
inline constexpr int PendingIndications = 75;
inline constexpr int RedeemedIndications = 76;
inline constexpr int ColumnDate = 77;
inline constexpr int ColumnValue = 78;
inline constexpr int ColumnStatus = 79;
inline constexpr int InviteFriends = 80;

// PayPal form.
inline constexpr int FieldName = 81;
inline constexpr int FieldCountry = 82;
inline constexpr int FieldState = 83;
inline constexpr int FieldCep = 84;
inline constexpr int PayPalStoredData = 85;     // format: {0} name, {1} PayPal email, {2} email, {3} country,
                                                // {4} cep, {5} state, {6} phone

// Other windows.
inline constexpr int PurposeAgree = 86;
inline constexpr int PurposeTickBox = 87;
inline constexpr int ComingSoonHeader = 88;
inline constexpr int ComingSoonMessage = 89;
inline constexpr int Faq = 90;
inline constexpr int PrivacyPolicy = 91;
inline constexpr int Attention = 92;
inline constexpr int Later = 93;

// Sign-in and password reset messages.
inline constexpr int SignInWrongPassword = 94;
inline constexpr int SignInUnknownEmail = 95;
inline constexpr int SignInEmailNotVerified = 96;
inline constexpr int SignInFailed = 97;
inline constexpr int ForgotPasswordSent = 98;
inline constexpr int ForgotPasswordFailed = 99;

// 100 up: the game's own screens.
// Home.
inline constexpr int HomePlay = 100;
inline constexpr int HomeQuit = 101;
inline constexpr int HomeStatement = 102;
inline constexpr int HomePoints = 103;
inline constexpr int HomeLives = 104;
inline constexpr int HomeInvite = 105;
inline constexpr int HomeTradePoints = 106;
inline constexpr int HomeSettings = 107;
inline constexpr int HomeRegister = 108;
inline constexpr int HomeDailyChallenge = 109;
inline constexpr int HomeDailyCheckIn = 110;
inline constexpr int HomeWatchAndEarn = 111;
inline constexpr int HomeOffers = 112;
inline constexpr int HomeYourPoints = 113;
inline constexpr int HomeWelcome = 114;
inline constexpr int HomeQuitQuestion = 115;
inline constexpr int HomeQuitYes = 116;
inline constexpr int HomeQuitNo = 117;
inline constexpr int HomeAnonymousPlay = 118;   // the anonymous-play popup's message
// Map.
inline constexpr int MapLevel = 120;
inline constexpr int MapLevelNumber = 121;      // format: {0} level number
inline constexpr int MapLocked = 122;
inline constexpr int MapLivesFull = 123;
inline constexpr int MapNextLifeIn = 124;       // followed by the countdown
inline constexpr int MapNoLives = 125;
inline constexpr int MapWatchVideo = 126;
inline constexpr int MapLastLevel = 127;
inline constexpr int MapNoMoreLevels = 128;
inline constexpr int MapWaitingLevels = 129;
inline constexpr int MapTitle = 130;
// Win screen.
inline constexpr int WinTitle = 140;
inline constexpr int WinLevelComplete = 141;
inline constexpr int WinPointsWon = 142;
inline constexpr int WinBalance = 143;
inline constexpr int WinNextLevel = 144;
inline constexpr int WinBackToMap = 145;
inline constexpr int WinContinue = 146;
inline constexpr int WinAlreadyPaid = 147;
inline constexpr int LoseTitle = 148;
inline constexpr int LoseRetry = 149;
// Statement.
inline constexpr int StatementTitle = 160;
inline constexpr int StatementDate = 161;
inline constexpr int StatementDescription = 162;
inline constexpr int StatementPoints = 163;
inline constexpr int StatementTotal = 164;
inline constexpr int StatementLevels = 165;
inline constexpr int StatementConfirmEmail = 166; // format: {0} points
inline constexpr int StatementIndication = 167;   // format: {0} points
inline constexpr int StatementEmptyHeader = 168;
inline constexpr int StatementEmpty = 169;
inline constexpr int StatementEmptyButton = 170;
// Loading tips.
inline constexpr int TipLevelPoint = 180;
inline constexpr int TipInvite = 181;
inline constexpr int TipCheckIn = 182;
inline constexpr int TipCashOut = 183;
inline constexpr int TipRegister = 184;
inline constexpr int TipMultiplier = 185;
// The level being played and its lose menu (200-219).
inline constexpr int PlayingLevel = 200;        // format: {0} level number
inline constexpr int LoseGiveUp = 201;
// Registration windows and products (260-299).
inline constexpr int Send = 260;
inline constexpr int RegisterFirst = 261;        // the warning shown to unregistered devices
inline constexpr int RegisterNow = 262;
inline constexpr int HomeProducts = 263;
inline constexpr int ProductsTitle = 264;
inline constexpr int ProductsPoints = 265;       // after a price
inline constexpr int ProductsExchange = 266;
inline constexpr int ProductsAlreadyExchanged = 267;
inline constexpr int DeliveryTitle = 268;
inline constexpr int FieldCity = 269;
inline constexpr int FieldAddress = 270;
inline constexpr int FieldNumber = 271;
inline constexpr int FieldNeighborhood = 272;
inline constexpr int FieldComplement = 273;
inline constexpr int FieldReferencePoint = 274;
inline constexpr int ProductOrderSent = 275;
inline constexpr int ProductOrderFailed = 276;
// Sign-in menu and password reset (300-339).
inline constexpr int AccountTitle = 300;         // the menu's title and the home button
inline constexpr int FieldPasswordConfirm = 301;
inline constexpr int FieldWhatsapp = 302;
inline constexpr int GenderOther = 303;
inline constexpr int CreateAccount = 304;
inline constexpr int HaveAccount = 305;
inline constexpr int ForgotPasswordButton = 306;
inline constexpr int RegisterAccount = 307;
inline constexpr int TermsConditions = 308;
inline constexpr int SignOut = 309;
inline constexpr int ForgotPasswordHint = 310;
inline constexpr int RegisterPaysPoints = 311;
// Cash-out screens (340-379).
inline constexpr int HomeCashOut = 340;          // the home button and the cash-out modal's title
inline constexpr int ChooseAmount = 341;
inline constexpr int CheckInBalance = 342;
inline constexpr int WatchAndEarnBalance = 343;
inline constexpr int FieldPixKey = 344;
inline constexpr int FieldPayPalEmail = 345;
inline constexpr int TransferData = 346;
inline constexpr int CheckInWithdrawTitle = 347;
inline constexpr int WatchAndEarnWithdrawTitle = 348;
inline constexpr int ChooseCashOut = 349;
// Ads: the map's lives shop and the home screen's other games (380-399).
inline constexpr int MapMoreLives = 380;
inline constexpr int LiveShopTitle = 381;
inline constexpr int LiveShopMessage = 382;
inline constexpr int OtherGames = 383;
inline constexpr int OtherGamesNew = 384;
inline constexpr int OtherGamesStore = 385;
inline constexpr int OtherGamesPrevious = 386;
inline constexpr int OtherGamesNext = 387;
// Invitations (400-439).
inline constexpr int MyIndications = 400;
inline constexpr int InviteHowItWorks = 401;
inline constexpr int InviteRules = 402;
inline constexpr int InviteHowItWorksText = 403;
inline constexpr int InviteRulesText = 404;
inline constexpr int SeeIndications = 405;
// Check-in and watch and earn (440-479).
inline constexpr int WatchAndEarnTitle = 441;
inline constexpr int CheckInTitle = 442;
inline constexpr int CheckInButton = 443;
inline constexpr int CheckInWithAdButton = 444;
inline constexpr int CheckInDoneButton = 445;
inline constexpr int RewardsWithdraw = 446;           // both faces of the withdrawal button
inline constexpr int CheckInAccumulated = 447;        // format: {0} is the amount
inline constexpr int WatchAndEarnWatch = 448;
inline constexpr int WatchAndEarnWatched = 449;
inline constexpr int WatchAndEarnWatchTomorrow = 450;
inline constexpr int WatchAndEarnRescueTomorrow = 451;
inline constexpr int WatchAndEarnDescription = 452;
inline constexpr int CheckInDayDone = 453;
inline constexpr int CheckInToday = 454;
// Daily challenge, offerwall and points multiplier (480-519).
inline constexpr int DailyChallengeTitle = 480;
inline constexpr int DailyChallengeYes = 481;
inline constexpr int DailyChallengeNo = 482;
inline constexpr int OfferWallTitle = 483;
inline constexpr int OfferWallEmpty = 484;
inline constexpr int MultiplierOk = 485;
// Level pack download (520-559).
inline constexpr int LevelPackDownloading = 520; // format: {0} percent
} // namespace API

// Tag "Game": the settings and rate-us windows.
namespace Game {
inline constexpr const char* kTag = "Game";
inline constexpr int SettingsTitle = 0;
inline constexpr int Music = 1;
inline constexpr int Sound = 2;
inline constexpr int On = 3;
inline constexpr int Off = 4;
inline constexpr int Back = 5;
inline constexpr int ReplayTutorial = 6;
inline constexpr int RateUsHeader = 7;
inline constexpr int RateUsMessage = 8;
inline constexpr int RateUsNow = 9;
inline constexpr int RateUsLater = 10;
inline constexpr int Version = 11;
inline constexpr int QuitGame = 12;
inline constexpr int UpdateHeader = 13;
inline constexpr int UpdateMessage = 14;
inline constexpr int UpdateButton = 15;
// The guided tours of the home and map screens.
inline constexpr int TourHello = 16;
inline constexpr int TourContinue = 17;
inline constexpr int TourSkip = 18;
inline constexpr int TourReplayLesson = 19;
inline constexpr int TourDone = 20;
inline constexpr int TourHomePoints = 21;
inline constexpr int TourHomeStatement = 22;
inline constexpr int TourHomeSound = 23;
inline constexpr int TourMapHello = 24;
inline constexpr int TourMapBack = 25;
inline constexpr int TourMapDone = 26;
inline constexpr int TourReplayButton = 27;
inline constexpr int SoundSwitch = 28;
// The purpose message.
inline constexpr int PurposeHeader = 29;
inline constexpr int PurposeMessage = 30;
inline constexpr int PurposeAgree = 31;
inline constexpr int PurposeOk = 32;
// The FAQ and the coming-soon notice.
inline constexpr int FaqTitle = 33;
inline constexpr int Tournaments = 34;
inline constexpr int ComingSoonHeader = 35;
inline constexpr int ComingSoonMessage = 36;
inline constexpr int PrivacyPolicy = 37;
// The help window and the support button.
inline constexpr int HelpTitle = 38;
inline constexpr int Support = 39;
inline constexpr int PreviousPage = 40;
inline constexpr int NextPage = 41;
inline constexpr int HelpPage1 = 42;
inline constexpr int HelpPage2 = 43;
inline constexpr int HelpPage3 = 44;
inline constexpr int TourMapSettings = 45;
} // namespace Game

} // namespace Kovalto::StringIds
