// The consent answer as the page's standard signal. The page encodes the player's answer as a TC
// string of the Transparency and Consent Framework v2.2 with the framework's own library, from
// the same vendor list and settings as the desktop program (which encodes it in C++), and answers
// the framework's in-page API, window.__tcfapi (ping, getTCData, addEventListener,
// removeEventListener), for any ad script on the page.
'use strict';
const {TCModel, TCString, GVL} = require('@iabtechlabtcf/core');

// Our small vendor list (assets/ads/vendor-list.json) as the framework's vendor list: the
// purposes and features it names are the framework's own numbers; their texts are not ours to
// show, so they stay empty.
function vendorListAsGvl(list, language) {
  const numbered = (n) => Object.fromEntries(Array.from({length: n}, (_, i) => [i + 1, {id: i + 1, name: '', description: ''}]));
  const v = list.vendor;
  return new GVL({
    gvlSpecificationVersion: 3,
    vendorListVersion: list.vendorListVersion,
    tcfPolicyVersion: list.tcfPolicyVersion,
    lastUpdated: '2026-01-01T00:00:00Z',
    purposes: numbered(11), specialPurposes: numbered(3), features: numbered(3), specialFeatures: numbered(2),
    stacks: {}, dataCategories: {},
    vendors: {[v.id]: {id: v.id, name: v.name, purposes: v.purposes || [], legIntPurposes: v.legIntPurposes || [],
                       flexiblePurposes: [], specialPurposes: [], features: [], specialFeatures: v.specialFeatures || []}},
  }, {language: language.toLowerCase()});
}

// The answer's TC string: accepted consents to every purpose our vendor asks for, declined
// refuses every purpose (the vendor still disclosed); dated to the start of the day (UTC).
function encodeAnswer(list, {accepted, cmpId, cmpVersion, language, nowMs}) {
  const model = new TCModel(vendorListAsGvl(list, language));
  model.cmpId = cmpId;
  model.cmpVersion = cmpVersion;
  model.consentScreen = 1;
  model.isServiceSpecific = true;
  const v = list.vendor;
  model.vendorsDisclosed.set(v.id);
  if (accepted) {
    model.purposeConsents.set(v.purposes || []);
    model.purposeLegitimateInterests.set(v.legIntPurposes || []);
    model.specialFeatureOptins.set(v.specialFeatures || []);
    if ((v.purposes || []).length) model.vendorConsents.set(v.id);
    if ((v.legIntPurposes || []).length) model.vendorLegitimateInterests.set(v.id);
  }
  const day = new Date(Math.floor(nowMs / 86400000) * 86400000);
  model.created = day;
  model.lastUpdated = day;
  return TCString.encode(model);
}

// JSON with the // comment lines our data files carry.
function parseDataFile(text) {
  return JSON.parse(text.split('\n').filter((l) => !/^\s*\/\//.test(l)).join('\n'));
}

module.exports = {encodeAnswer, parseDataFile, TCString};
