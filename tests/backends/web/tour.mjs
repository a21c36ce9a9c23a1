// The picture tour: every screen a player meets, as steps that the desktop's --script runner and
// the browser driver (tour.test.mjs) both play, frame for frame, with what each picture must show.
//
// Steps: ['frames', N], ['wait', SECONDS], ['click', PATH], ['until', PATH, SECONDS] (frames until
// the object is active), ['shot', NAME, checks]. Checks are regions in fractions of the game's
// 9:16 reference area (centred in the picture, which the game fills on every shape), from its
// top-left; a region written { top: [x, y, w, h] } or { bottom: [...] } keeps its distance from
// that edge of the picture instead, as a control anchored there does on a taller screen:
//   ['colour', x, y, w, h, 'rrggbb', tolerance]   the region's mean colour is near
//   ['notColour', x, y, w, h, 'rrggbb', tolerance]
//   ['varied', x, y, w, h, min]                   its brightness spreads by at least min
//   ['dark', x, y, w, h, max]                     its mean brightness is at most max
//   ['contains', x, y, w, h, 'rrggbb', tolerance, n]  at least n of its pixels are near the colour
//   ['lacks', x, y, w, h, 'rrggbb', tolerance, n]     fewer than n are
//   ['moreThan', 'shot', x, y, w, h, 'rrggbb', tolerance, n]   at least n more of its pixels are
//                                                 near the colour than in that other shot of the
//                                                 session (the same front end, the same region)
//   ['fewerThan', 'shot', x, y, w, h, 'rrggbb', tolerance, n]  at least n fewer are
// Checks may differ per front end ({ desktop: [...], browser: [...] }); a shot's options
// { compare: false } leave it out of the comparison of the two.
// A session starts the game afresh on a data folder of its own: `store` lines are set first
// (a value 'hoursAgo:H' is the time H hours before the run, in seconds), `blockSave` makes every
// save of the settings fail.

// Below PLAY's label, inside the orange button, which keeps its distance from the screen's bottom.
const play = { bottom: [0.66, 0.635, 0.06, 0.02] };
const battlefield = [0.05, 0.2, 0.9, 0.5];
// The fight as framed: the coin counter's coin and gold digits at the top left, beside the
// squad's health; the lead hero's blue armour in the lower half, and its blob shadow darkening
// the ground either side of its feet, which stand at `feet` down the game's area. A screen as
// wide as 9:16 or wider frames the game's area alike; a narrower one, which sees more up and
// down, turns the view up so the squad stands as low on the whole screen as on 9:16, which is
// lower in the game's area centred on it.
const fightFramedAt = (feet) => [
  ['colour', { top: [0.04, 0.035, 0.07, 0.035] }, 'd7a436', 30],
  ['contains', { top: [0.12, 0.03, 0.18, 0.045] }, 'ffd166', 40, 40],
  ['contains', 0.4, 0.6, 0.2, 0.15, '3070e0', 40, 100],
  ['dark', 0.455, feet, 0.02, 0.02, 120],
  ['dark', 0.525, feet, 0.02, 0.02, 120],
];
const fightFramed = fightFramedAt(0.69);
// The x2 button's column at the right edge, from the health bar down past the button, shows no
// tower: neither a roof's red nor a health bar's.
const x2Clear = [
  ['lacks', { top: [0.78, 0.07, 0.22, 0.17] }, 'e84068', 24, 20],
  ['lacks', { top: [0.78, 0.07, 0.22, 0.17] }, 'c84850', 20, 20],
];
// The settings button's gear: the hole at its hub shows the button's dark disc (a speaker was
// white there).
const gearHub = { top: [0.9105, 0.0465, 0.006, 0.0035] };
// The upgrade cards' faces above their prices (damage, earning), and the damage card's price.
const damageCard = [0.07, 0.73, 0.06, 0.03];
const earningCard = [0.69, 0.73, 0.06, 0.03];
const damagePrice = [0.15, 0.865, 0.15, 0.03];
// Left of the precision panel's headline: "TAP!" is narrower, the bonus won reaches here.
const headlineLeft = [0.22, 0.595, 0.12, 0.025];
// The knight's armour, the colour the units' hit flash turns a unit to, and the grey of the puff
// a unit's death leaves.
const knightArmour = '3070e0';
const hitFlash = 'ff7a6b';
const deathPuff = 'ced4da';

// The start: the desktop's first frame is the boot scene's sky; the browser's is its own boot
// screen (the loading screen's colour and bar), caught while the browser's storage is still
// being read. Each front end is checked against its own; the two are not compared.
const boot = {
  name: 'boot',
  steps: [
    ['frames', 1],
    ['shot', 'boot', {
      desktop: [['colour', 0, 0, 1, 1, '9eccec', 16]],
      browser: [
        ['colour', 0.1, 0.1, 0.8, 0.3, '1c2138', 12],
        // The bar's filled start and its empty end.
        ['colour', 0.215, 0.503, 0.02, 0.006, 'ff9c1a', 30],
        ['colour', 0.77, 0.503, 0.01, 0.006, '0d0f1c', 30],
      ],
    }, { compare: false }],
  ],
};

// The game's own screens at 9:16, first start and a returning player's.
const fullTour = [
  boot,
  {
    name: 'first-start',
    steps: [
      ['frames', 60],
      ['shot', 'menu', [
        ['colour', play, 'ff9c1a', 40],
        ['varied', ...battlefield, 8],
        ['lacks', 0, 0, 1, 1, 'ff664d', 24, 400],
        ['dark', gearHub, 110],
        // No coins: every card greyed, its price red.
        ['notColour', ...damageCard, 'e63946', 40],
        ['notColour', ...earningCard, 'f4a261', 40],
        ['contains', ...damagePrice, 'ff6b6b', 40, 40],
      ]],
      ['click', '/Canvas/FormMenu/ButSetting'],
      ['frames', 20],
      ['shot', 'settings', [
        // The sound row, the store and privacy buttons.
        ['colour', 0.74, 0.378, 0.03, 0.012, '2ec4b6', 40],
        ['colour', 0.74, 0.471, 0.03, 0.012, 'ff9f1c', 40],
        ['colour', 0.74, 0.565, 0.03, 0.012, '118ab2', 40],
        // The night sky behind the panel: stars on a dark ground, above and below it.
        ['varied', 0.0, 0.6, 0.1, 0.3, 4],
        ['dark', 0.05, 0.1, 0.9, 0.08, 110],
        ['dark', 0.05, 0.86, 0.9, 0.06, 110],
      ]],
      ['click', '/Canvas/BoxSetting/Panel/ButClose'],
      ['frames', 10],
      ['click', '/Canvas/FormMenu/FacebookLogin'],
      ['wait', 3],
      ['shot', 'login', [
        // The generated face in place of the login button, top right: not a flat square.
        ['varied', 0.745, 0.025, 0.08, 0.05, 20],
        // The banner strip across the bottom, loaded by now.
        ['colour', 0.02, 0.94, 0.15, 0.04, 'f5edc7', 24],
        ['colour', 0.85, 0.94, 0.13, 0.04, 'f5edc7', 24],
      ]],
      ['click', '/Canvas/FormMenu/ButStart'],
      ['frames', 30],
      ['shot', 'precision', [
        ['notColour', play, 'ff9c1a', 40],
        ['varied', 0.1, 0.7, 0.8, 0.06, 20],
        ['lacks', ...headlineLeft, 'ffd166', 40, 30],
      ]],
      ['click', '/Canvas/PrecisionBar/TapArea'],
      ['frames', 20],
      // The headline tells the bonus won.
      ['shot', 'precision-won', [['contains', ...headlineLeft, 'ffd166', 40, 30]]],
      ['frames', 220],
      ['shot', 'fight-early', [['varied', ...battlefield, 8], ['notColour', play, 'ff9c1a', 40], ...fightFramed, ...x2Clear]],
      ['click', '/Canvas/FormGame/ButWatchX2'],
      ['wait', 1],
      // Shaded fight behind the video's panel and its countdown.
      ['shot', 'video', [
        ['dark', 0, 0.1, 0.07, 0.75, 90],
        // The video's blue panel with its play sign and the countdown under it.
        ['colour', 0.1, 0.5, 0.1, 0.1, '212947', 30],
        ['varied', 0.3, 0.22, 0.4, 0.18, 30],
        ['varied', 0.25, 0.68, 0.5, 0.08, 10],
      ]],
      ['wait', 7],
      ['wait', 14],
      ['shot', 'fight-late', [['varied', ...battlefield, 8], ['contains', { top: [0.12, 0.03, 0.18, 0.045] }, 'ffd166', 40, 60], ...x2Clear]],
      ['until', '/AdOverlay', 90],
      ['frames', 30],
      ['shot', 'interstitial', [
        ['dark', 0, 0.1, 0.07, 0.75, 90],
        ['colour', 0.1, 0.5, 0.1, 0.1, '421f38', 30],
        ['varied', 0.3, 0.22, 0.4, 0.18, 30],
      ]],
      ['wait', 2.5],
      ['click', '/AdOverlay/ButClose'],
      ['until', '/Canvas/BoxWatchAd', 5],
      ['frames', 40],
      // The offer with its x3 button green, then tripled with the button spent (grey).
      ['shot', 'result', [['varied', 0.2, 0.3, 0.6, 0.4, 20], ['colour', 0.70, 0.697, 0.03, 0.01, '06d6a0', 30]]],
      ['click', '/Canvas/BoxWatchAd/Panel/ButWatchAd'],
      ['wait', 7],
      ['shot', 'result-x3', [['varied', 0.2, 0.3, 0.6, 0.4, 20], ['colour', 0.70, 0.697, 0.03, 0.01, '787a80', 30]]],
    ],
  },
  {
    // The third start, two and a half hours after the last: the rating prompt, then the
    // earnings for the time away behind the interstitial.
    name: 'returning',
    store: [['TimePlayed', '3'], ['OldTime', 'hoursAgo:2.5']],
    steps: [
      ['frames', 40],
      // The prompt's panel, its five unlit stars and the emblem under them.
      ['shot', 'rating', [
        ['colour', 0.15, 0.597, 0.1, 0.05, '1d2b4f', 24],
        ['colour', 0.245, 0.549, 0.02, 0.012, '56564b', 30],
        ['colour', 0.74, 0.549, 0.02, 0.012, '56564b', 30],
        ['colour', 0.48, 0.657, 0.04, 0.02, 'ffd640', 30],
      ]],
      ['click', '/Canvas/BoxRateMe/Panel/ButClose'],
      ['until', '/Canvas/BoxWatchAd', 5],
      ['frames', 10],
      ['until', '/AdOverlay', 3],
      ['wait', 2.5],
      ['click', '/AdOverlay/ButClose'],
      ['frames', 30],
      ['shot', 'earnings', [['varied', 0.2, 0.3, 0.6, 0.4, 20], ['colour', 0.70, 0.697, 0.03, 0.01, '06d6a0', 30]]],
    ],
  },
  {
    // A player with coins to spend at a level too hard for the squad: the cards in their own
    // colours, then the defeat between the last hero's fall and the result dialog.
    name: 'defeat',
    store: [['MyLevel', '15'], ['MyCoins', '5000']],
    steps: [
      ['frames', 60],
      ['shot', 'menu-coins', [
        ['colour', ...damageCard, 'e63946', 30],
        ['colour', ...earningCard, 'f4a261', 30],
        ['lacks', ...damagePrice, 'ff6b6b', 40, 40],
      ]],
      ['click', '/Canvas/FormMenu/ButStart'],
      ['frames', 30],
      ['click', '/Canvas/PrecisionBar/TapArea'],
      // The fight's own hit and fall, at frames the seeded fight always reaches (found with the
      // control session, frame by frame: `get /PlayerContain/Knight:PlayerManager.nowHealth`):
      // the knight, the squad's lead, takes a blow between these two frames and flashes. The
      // counts leave room for a framing that shows the knight smaller (today: 462 pixels of its
      // armour before, 0 at the flash, 1593 more of the flash's colour; lying 187, the puff about
      // 3400 more than once sunk); without the flash, the puff or the sinking they miss by far.
      ['frames', 373],
      ['shot', 'hit-before', [['contains', ...battlefield, knightArmour, 40, 150]]],
      ['frames', 1],
      ['shot', 'hit', [
        // Its blue armour turns to the flash's salmon, all of it.
        ['lacks', ...battlefield, knightArmour, 40, 30],
        ['moreThan', 'hit-before', ...battlefield, hitFlash, 40, 500],
      ]],
      // Its last blow at 460: it falls and lies, the grey puff of its death over it, then sinks
      // and is gone (its shadow goes down with it: the scene renderer's test).
      ['frames', 131],
      ['shot', 'fallen', [
        ['contains', ...battlefield, knightArmour, 40, 60],
        ['moreThan', 'sunk', ...battlefield, deathPuff, 24, 1000],
      ]],
      ['frames', 35],
      ['shot', 'sunk', [['lacks', ...battlefield, knightArmour, 40, 30]]],
      // The same frame, the fight at its most crowded: two skeletons on one spot, their bars
      // stacked one over the other and the hit texts beside each other (where each goes is checked
      // by geometry in tests/platform/render/BillboardLayoutTest.cpp); the enemies' bars show.
      ['shot', 'fight-clustered', [['varied', ...battlefield, 8], ['contains', ...battlefield, 'ef476f', 30, 150]]],
      ['frames', 270],
      // The red banner left of its stars and words, and the white of DEFEAT.
      ['shot', 'defeat', [
        ['colour', 0.1, 0.3, 0.15, 0.05, 'e63946', 40],
        ['contains', 0.3, 0.27, 0.4, 0.05, 'ffffff', 24, 300],
      ]],
    ],
  },
  {
    name: 'unsaved',
    blockSave: true,
    steps: [
      ['frames', 60],
      // The notice's red line, wherever it is placed, over the menu.
      ['shot', 'save-notice', [['colour', play, 'ff9c1a', 40], ['contains', 0, 0, 1, 1, 'ff664d', 24, 400]]],
    ],
  },
];

// The other window shapes: the menu, a dialog, the precision bar and the fight. Where the
// controls sit in a window of another shape is the layout's business, so these checks look for
// what must be on screen anywhere in the picture; the comparison of the two front ends covers
// the whole window.
const everywhere = [-1, -1, 3, 3];
const shapeTour = (fightChecks) => [
  {
    name: 'play',
    steps: [
      ['frames', 60],
      // PLAY's orange and the battlefield behind the menu.
      ['shot', 'menu', [['contains', ...everywhere, 'ff9c1a', 12, 800], ['varied', ...battlefield, 8]]],
      ['click', '/Canvas/FormMenu/ButSetting'],
      ['frames', 20],
      // The sound row's teal, and no white wash behind the panel.
      ['shot', 'settings', [
        ['contains', ...everywhere, '2ec4b6', 12, 800],
        ['lacks', ...everywhere, 'c4c2be', 16, 2000],
      ]],
      ['click', '/Canvas/BoxSetting/Panel/ButClose'],
      ['frames', 10],
      ['click', '/Canvas/FormMenu/ButStart'],
      ['frames', 30],
      // The bar's pink ends.
      ['shot', 'precision', [['contains', ...everywhere, 'f26c8c', 20, 400]]],
      ['click', '/Canvas/PrecisionBar/TapArea'],
      ['wait', 4],
      ['shot', 'fight', [['varied', ...battlefield, 8], ...fightChecks]],
    ],
  },
];

export const shapes = [
  { name: '9x16', width: 540, height: 960, sessions: fullTour },
  { name: '9x19.5', width: 360, height: 780, sessions: shapeTour(fightFramedAt(0.735)) },
  { name: 'landscape', width: 960, height: 540, sessions: shapeTour(fightFramed) },
];

// Where one front end is known to draw a screen wrongly, in this one place: the screen
// ('shape/session/shot'), the front end and why. That front end's checks of the screen and the
// comparison are reported, not failed; the other front end's checks still count.
export const knownDifferences = [];

// Two front ends' pictures of a screen agree when every cell of this grid over the whole
// window (as many cells per side as the game's 9:16 area has, scaled to the window) has mean colours within the tolerance (largest channel difference): the two software
// rasterisers differ in edges and blending, not in what is drawn where.
export const compareGrid = { columns: 9, rows: 16, tolerance: 24 };
