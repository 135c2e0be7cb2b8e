"""A 16-connection Scrapy crawler doing the e-mail wizard's job on one site, for the lookahead
benchmark: every page of the start page's host, each page's e-mail addresses collected.
Usage: python3 ScrapyHarvest.py START-URL   (prints "N pages, M addresses"; exit 3 without Scrapy)
"""
import re
import sys
from urllib.parse import urlparse

try:
    import scrapy
    from scrapy.crawler import CrawlerProcess
    from scrapy.linkextractors import LinkExtractor
except ImportError:
    print("Scrapy is not installed (Debian: python3-scrapy)", file=sys.stderr)
    sys.exit(3)

START = sys.argv[1]
HOST = urlparse(START).netloc
MAIL = re.compile(r"[\w.+-]+@[\w-]+(?:\.[\w-]+)+")
pages = 0
addresses = set()


class Harvest(scrapy.Spider):
    name = "harvest"
    start_urls = [START]
    links = LinkExtractor()

    def parse(self, response):
        global pages
        pages += 1
        addresses.update(MAIL.findall(response.text))
        for link in self.links.extract_links(response):
            if urlparse(link.url).netloc == HOST:
                yield scrapy.Request(link.url, callback=self.parse)


process = CrawlerProcess(settings={
    "CONCURRENT_REQUESTS": 16,
    "CONCURRENT_REQUESTS_PER_DOMAIN": 16,
    "ROBOTSTXT_OBEY": False,
    "COOKIES_ENABLED": False,
    "TELNETCONSOLE_ENABLED": False,
    "LOG_LEVEL": "ERROR",
})
process.crawl(Harvest)
process.start()
print(f"{pages} pages, {len(addresses)} addresses")
