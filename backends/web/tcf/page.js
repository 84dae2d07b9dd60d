// The page's side of the consent answer: the framework's in-page API, window.__tcfapi (ping,
// getTCData, addEventListener, removeEventListener), answered by the framework's own CMP library
// with the TC string of the player's answer. The game keeps the answer and hands it over; the page
// encodes it with the framework's library.
'use strict';
const {CmpApi} = require('@iabtechlabtcf/cmpapi');
const {encodeAnswer, TCString} = require('./consent-signal.js');
const SETTINGS = require('streamer-career-settings');

const cmpId = SETTINGS.consent.cmpId || 2;
const cmpVersion = SETTINGS.consent.cmpVersion || 1;
const api = new CmpApi(cmpId, cmpVersion, true);
let last = null;

// The game hands the answer over (app/AdServices.cpp) whenever it changes, into
// window.streamerCareerConsentSignal: {tcString, gdprApplies, choice}.
function update() {
  const a = window.streamerCareerConsentSignal;
  if (!a) return;
  const key = [a.gdprApplies, a.choice, a.tcString].join('|');
  if (key === last) return;
  last = key;
  if (!a.gdprApplies) return api.update(null, false);
  if (!a.tcString || (a.choice !== 'Accepted' && a.choice !== 'Declined')) return api.update('', false);
  // The language and the day of the answer as the game kept them; the rest from the answer.
  const kept = TCString.decode(a.tcString);
  const tc = encodeAnswer(SETTINGS.vendorList, {accepted: a.choice === 'Accepted', cmpId, cmpVersion,
                                                  language: kept.consentLanguage, nowMs: kept.created.getTime()});
  api.update(tc, false);
}

window.streamerCareerConsentChanged = update;
update();
