import { listEntries, type SalesSignals, shownText } from "@/call/salesAnswer";
import { SIGNAL_SCHEMES, type SignalScheme } from "@/call/signalSchemes";

/** Signals as a reader finds them in an answer: possibly missing, possibly not even an object. */
type FoundSignals = SalesSignals | null | undefined;

function objection(signals: FoundSignals) {
  return signals?.objection?.detected === true ? signals.objection : undefined;
}

function buySignal(signals: FoundSignals) {
  return signals?.buy_signal?.detected === true ? signals.buy_signal : undefined;
}

/** The detected competitor mention, for the card's competitor chip. */
export function competitorMention(signals: FoundSignals) {
  return signals?.competitor_mention?.detected === true ? signals.competitor_mention : undefined;
}

/** The detected battle card, for the card's battle box. */
export function battleCard(signals: FoundSignals) {
  return signals?.battle_card?.detected === true ? signals.battle_card : undefined;
}

/** The scheme of the strongest signal: battle card, then objection, buy signal, competitor mention. */
export function pickSignalScheme(signals: FoundSignals): SignalScheme | undefined {
  if (battleCard(signals)) return SIGNAL_SCHEMES.battleCard;
  if (objection(signals)) return SIGNAL_SCHEMES.objection;
  if (buySignal(signals)) return SIGNAL_SCHEMES.buySignal;
  if (competitorMention(signals)) return SIGNAL_SCHEMES.competitor;
  return undefined;
}

export function hasAnySignal(signals: FoundSignals): boolean {
  return pickSignalScheme(signals) !== undefined;
}

/**
 * The one value that says most about the signals, in the order the seller needs to hear them (objection type,
 * buy-signal type, competitor named, battle-card competitor), with the sentence that tells it. Unlike the
 * scheme, an objection comes before a battle card here.
 */
function leadingDetail(signals: FoundSignals): { value: string; sentence: string } | undefined {
  const raised = objection(signals);
  if (raised) {
    const type = shownText(raised.type);
    return { value: type, sentence: `Prospect raised a ${type} objection` };
  }
  const buying = buySignal(signals);
  if (buying) {
    const type = shownText(buying.type);
    return { value: type, sentence: `Prospect showing ${type} interest` };
  }
  const mention = competitorMention(signals);
  if (mention) {
    const name = shownText(mention.name);
    return { value: name, sentence: `Mentioned competitor: ${name}` };
  }
  const card = battleCard(signals);
  if (card) {
    const competitor = shownText(card.competitor);
    return { value: competitor, sentence: `Battle strategy for competing against ${competitor}` };
  }
  return undefined;
}

/** One sentence about the leading signal, its value inserted as the model wrote it. */
export function describeSignal(signals: FoundSignals): string {
  return leadingDetail(signals)?.sentence ?? "";
}

/** The card header's badge: the leading value with underscores shown as blanks; empty for no badge. */
export function signalBadge(signals: FoundSignals): string {
  return (leadingDetail(signals)?.value ?? "").replaceAll("_", " ");
}

/** One short line per detected signal, for the earlier exchanges of a call. */
export function summarizeSignals(signals: FoundSignals): string[] {
  const lines: string[] = [];
  const raised = objection(signals);
  if (raised) lines.push(`Objection: ${shownText(raised.type)}`);
  const buying = buySignal(signals);
  if (buying) lines.push(`Buy Signal: ${shownText(buying.type)}`);
  const mention = competitorMention(signals);
  if (mention) lines.push(`Competitor: ${shownText(mention.name)}`);
  const card = battleCard(signals);
  if (card) {
    lines.push(`Battle Card: vs ${shownText(card.competitor)}`);
    lines.push(`Key diff: ${shownText(card.key_differentiator)}`);
  }
  return lines;
}

/** The battle card's two lists, empty when the model left them out or wrote something else. */
export function battleCardLists(signals: FoundSignals): { strengths: string[]; weaknesses: string[] } {
  const card = battleCard(signals);
  return { strengths: listEntries(card?.our_strengths), weaknesses: listEntries(card?.their_weaknesses) };
}
