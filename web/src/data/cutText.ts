/**
 * The first `maxUnits` UTF-16 code units of `text`, one fewer when the cut would end on the first half of a
 * surrogate pair: a lone surrogate is no valid Unicode and the host's JSON reader refuses the whole call.
 */
export function cutToUtf16Length(text: string, maxUnits: number): string {
  if (text.length <= maxUnits) return text;
  const end = isHighSurrogate(text.charCodeAt(maxUnits - 1)) ? maxUnits - 1 : maxUnits;
  return text.slice(0, end);
}

function isHighSurrogate(unit: number): boolean {
  return unit >= 0xd800 && unit <= 0xdbff;
}
