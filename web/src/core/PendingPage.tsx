interface PendingPageProps {
  /** The component that will take this place, as a marker for tests and for reading the DOM. */
  name: string;
  title: string;
  details?: Record<string, string | number | undefined>;
}

/** Holds the place of a page that is not built yet: its title and what it was opened with, nothing else. */
export function PendingPage({ name, title, details = {} }: PendingPageProps) {
  const entries = Object.entries(details);
  return (
    <main data-page={name} className="p-6">
      <h1 className="text-xl font-semibold">{title}</h1>
      {entries.length > 0 && (
        <dl className="mt-2 text-sm text-muted-foreground">
          {entries.map(([key, value]) => (
            <div key={key} data-detail={key}>
              <dt className="inline">{key}: </dt>
              <dd className="inline">{value}</dd>
            </div>
          ))}
        </dl>
      )}
    </main>
  );
}
